#pragma once
// The XML-signature back end on libxml2: the enveloped signature of a fiscal
// document (Canonical XML 1.0 of the signed element, digest and RSA signature
// through the facade's crypt back end, the certificate), its verification, and
// the check of a document against its XSD schema.
//
// Every document is parsed without entity substitution, DTD loading or network
// access, and one that carries a DOCTYPE is refused: the same parser reads
// supplier files, distribution documents and the tax authorities' answers.
// Compiled schemas are kept per file (path, and modification time, size and identity of the file), since
// compiling the NF-e schema costs more than signing and validating a note.
//
// The tree of the last document signed is kept, so the check of the note that
// follows (the same text, with what is written after the signed part) validates
// that tree with only the new part parsed instead of reading the note again.

#include <memory>
#include <mutex>
#include <string>

#include "VURuDFeSSLClasses.h"

struct _xmlDoc;
struct _xmlNode;
struct _xmlSchema;

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL* ADFeSSL);
  ~TDFeSSLXmlSignLibXml2() override;

  std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                      const std::string& SignatureNode, const std::string& SelectionNamespaces,
                      const std::string& IdSignature, const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) override;
  bool ValidarComEstado(const std::string& ConteudoXML, const std::string& ArqSchema, const TEstadoArquivo& Estado,
                        std::string& MsgErro) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                           const std::string& SignatureNode, const std::string& SelectionNamespaces,
                           const std::string& IdSignature, const std::string& IdAttr) override;
  // The same signature made through the parsed tree, the way of every text the
  // plain reading refuses: both give the same bytes.
  std::string AssinarPelaArvore(const std::string& ConteudoXML, const std::string& docElement,
                                const std::string& infElement, const std::string& SignatureNode = "",
                                const std::string& SelectionNamespaces = "", const std::string& IdSignature = "",
                                const std::string& IdAttr = "");

 protected:
  // The signature element is found by local name and namespace, whatever XPath
  // and prefixes the caller passed: always "Signature" of XML Signature.
  virtual void AjustarNomesAssinatura(std::string& Nome, std::string& Namespace);

 private:
  void InicializarLibXml2();
  std::string AssinarComo(bool PeloTexto, const std::string& ConteudoXML, const std::string& docElement,
                          const std::string& infElement, const std::string& SignatureNode,
                          const std::string& SelectionNamespaces, const std::string& IdSignature,
                          const std::string& IdAttr);
  // Takes the document (freed here when it is not kept).
  void GuardarAssinado(_xmlDoc* Doc, std::string Texto, _xmlNode* Assinatura);
  bool ValidoPeloUltimoAssinado(_xmlSchema* Esquema, const std::string& ConteudoXML);

  bool FLibXml2Inicializada = false;
  struct TUltimoAssinado;
  std::mutex FTravaUltimo;
  std::unique_ptr<TUltimoAssinado> FUltimo;
};
