#pragma once
// TVURuNFeDANFeRL: the A4 DANFE printer. It holds the options and picks the
// form by TipoDANFE; the portrait and landscape forms (TfrlDANFeRLRetrato,
// TfrlDANFeRLPaisagem) and the simplified one lay the note out on the report
// engine. Several notes print as one job whose page numbers restart for every
// note; to PDF each note gets its own file.

#include <string>
#include <utility>
#include <vector>

#include "Relatorio.h"
#include "VURuNFeDANFEClass.h"

class TNFe;
class TInfEventoCollectionItem;

enum TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

// The font options of the A4 forms (owned by the printer, streamed with it).
class TFonteDANFE : public TComponent {
 public:
  explicit TFonteDANFE(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TNomeFonte Nome = nfTimesNewRoman;
  bool Negrito = false;
  int TamanhoFonteRazaoSocial = 8;
  int TamanhoFonteEndereco = 0;  // 0 or less: 7
  int TamanhoFonteInformacoesComplementares = 8;
  int TamanhoFonteDemaisCampos = 8;
  // "Times New Roman", "Courier New" or "Arial".
  QString Familia() const;
};

class TVURuNFeDANFeRL : public TVURuNFeDANFEClass {
 public:
  explicit TVURuNFeDANFeRL(TComponent* AOwner = nullptr);
  ~TVURuNFeDANFeRL() override;
  std::string ClassName() const override { return "TVURuNFeDANFeRL"; }

  std::string MarcadAgua;
  int LarguraCodProd = 54;
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  unsigned CorDestaqueProdutos = 0xFFFFFF;
  int TamanhoLogoHeight = 0, TamanhoLogoWidth = 0;
  int RecuoEndereco = 0, RecuoEmpresa = 0, RecuoLogo = 0;
  bool LogoemCima = false;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
  TFonteDANFE& Fonte() const { return *FFonte; }

  bool ExibeEAN() const { return FExibeEAN; }
  virtual void SetExibeEAN(bool Value);  // stays false while portrait
  void SetTipoDANFE(TVURuTipoImpressao Value) override;

  void ImprimirDANFE(TNFe* NFE = nullptr) override;
  void ImprimirDANFECancelado(TNFe* NFE = nullptr) override;
  void ImprimirDANFEPDF(TNFe* NFE = nullptr) override;
  void ImprimirEVENTO(TNFe* NFE = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* NFE = nullptr) override;
  void ImprimirINUTILIZACAO(TNFe* NFE = nullptr) override;
  void ImprimirINUTILIZACAOPDF(TNFe* NFE = nullptr) override;

  // The report of one note as the form lays it out (tests and the preview).
  TRelatorio MontarRelatorio(TNFe& ANFe);
  // The print of one event, and of the component's voiding, as laid out.
  TRelatorio MontarEvento(TInfEventoCollectionItem& AEvento, TNFe* ANFe);
  TRelatorio MontarInutilizacao(TNFe* ANFe, bool APDF = false);
  // The notes a print covers: the one given, else the component's in order.
  std::vector<TNFe*> NotasParaImprimir(TNFe* NFE) const;
  // Each event of the component's batch with its note: the one given, else
  // (with notes loaded) the first whose key is the event's, or none.
  std::vector<std::pair<TInfEventoCollectionItem*, TNFe*>> EventosParaImprimir(TNFe* NFE) const;
  // The PDF name of a note (by key) or of an event (by its Id). A fixed
  // NomeDocumento shared by several documents takes the key or Id before
  // its extension, so one file does not overwrite the other.
  std::string NomeArquivoPDF(const std::string& AId, const std::string& ASufixo, bool AVarios);
  // The job of the last print (tests of the chained job).
  const std::vector<TPaginaRelatorio>& UltimaImpressao() const { return FUltimaImpressao; }

 private:
  // One job on the printer, or the modal preview.
  void Imprimir(const TRelatorio& ARelatorio);
  // The key's digits of a note's title in the PDF's information.
  static QString NumeroNota(const TNFe& ANFe);
  TFonteDANFE* FFonte;
  bool FExibeEAN = false;
  std::vector<TPaginaRelatorio> FUltimaImpressao;
};

// The address of the national NF-e portal printed on the consultation line.
inline constexpr const char* kPortalNacionalNFe = "www.nfe.fazenda.gov.br/portal";
