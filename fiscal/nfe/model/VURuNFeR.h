#pragma once
// The XML reader of an NF-e or NFC-e: fills a TNFe from the text of a bare NFe
// element or of a processed nfeProc (with its protNFe), signed or not, with or
// without infNFeSupl. It is a text scanner over TLeitor, not a validating
// parser: groups are found by their exact tag, elements by name (any letter
// case) inside the group found, the first occurrence wins, and whatever is
// missing or unknown is passed over. No schema, no signature check.
//
// Absent groups leave the document's fields as they were; only the lists that
// are read are emptied first, so read into a fresh TNFe.

#include <memory>

class TNFe;
class TLeitor;

class TNFeR {
 public:
  explicit TNFeR(TNFe& AOwner);
  ~TNFeR();
  TNFeR(const TNFeR&) = delete;
  TNFeR& operator=(const TNFeR&) = delete;

  // Put the text into Leitor().SetArquivo (or CarregarArquivo) before LerXml.
  TLeitor& Leitor() const { return *FLeitor; }
  TNFe& NFe() const { return FNFe; }

  // Reads the text into the document; true. Raises Exception "Não encontrei o
  // atributo: Id" / "...: versao" when infNFe cannot be identified, and the
  // conversion error of an item number or a date that is not in its form.
  bool LerXml();

 private:
  TNFe& FNFe;
  std::unique_ptr<TLeitor> FLeitor;
};
