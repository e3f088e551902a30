#pragma once
// TVURuDFeReport: what every fiscal printout shares (DANFE, NFC-e and SAT
// receipts): the printer and copies, preview and progress, margins, the PDF
// folder and document name, the logo, the credit line, and how quantities and
// unit prices are written on item lines. Plain C++: the layouts that read these
// settings draw with the report engine.
//
// Folders end in "/" (a "\" written by older settings counts as well).

#include <string>

#include "VURuBase.h"
#include "VURuConversao.h"



// Decimal places (or masks) of quantities and unit prices.
// Where a receipt printer sends its output besides the printer itself: the
// receipts of the NFC-e and of the CF-e share it, so a unit printing both sees
// one set of names.
enum TVURuDFeFiltro { fiNenhum, fiPDF, fiHTML };

class TCasasDecimais : public TComponent {
 public:
  explicit TCasasDecimais(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  TDetFormato Formato = tdetInteger;
  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";

  int qCom() const { return FqCom; }
  void SetqCom(int Value);  // kept within 0..4
  int vUnCom() const { return FvUnCom; }
  void SetvUnCom(int Value);  // kept within 0..10

 private:
  int FqCom = 2;
  int FvUnCom = 2;
};

// Where a layout puts the logo when its picture does not decide it.
class TExpandeLogoMarcaConfig : public TComponent {
 public:
  explicit TExpandeLogoMarcaConfig(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  int Altura = 0, Esquerda = 0, Topo = 0, Largura = 0;
  bool Dimensionar = false;
  bool Esticar = true;
};

class TVURuDFeReport : public TVURuComponent {
 public:
  explicit TVURuDFeReport(TComponent* AOwner = nullptr);
  ~TVURuDFeReport() override;

  std::string Impressora;
  bool MostraPreview = true;
  bool MostraSetup = false;
  bool MostraStatus = true;
  bool UsaSeparadorPathPDF = false;
  std::string Logo;  // a file name, or the picture's bytes themselves
  std::string Sistema = "Quorvi - Automação Comercial";
  std::string Usuario, Fax, Site, Email;
  bool ExpandeLogoMarca = false;
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;
  bool FormularioContinuo = false;

  int NumCopias() const { return FNumCopias; }
  void SetNumCopias(int Value);  // below 0 ignored; 0 leaves the printer's count alone

  double MargemInferior() const { return FMargemInferior; }
  double MargemSuperior() const { return FMargemSuperior; }
  double MargemEsquerda() const { return FMargemEsquerda; }
  double MargemDireita() const { return FMargemDireita; }
  void SetMargemInferior(double Value) { FMargemInferior = Value; }
  void SetMargemSuperior(double Value) { FMargemSuperior = Value; }
  void SetMargemEsquerda(double Value) { FMargemEsquerda = Value; }
  void SetMargemDireita(double Value) { FMargemDireita = Value; }

  // Empty: the program's folder + "pdf/"; composed further by ComporPastaPDF
  // when UsaSeparadorPathPDF is set. Setting a file's path keeps its folder and
  // hands its name to NomeDocumento.
  std::string PathPDF();
  void SetPathPDF(const std::string& Value);
  // The print job's title and the PDF's name (".pdf" added when it has no
  // extension). Setting a path moves its folder to PathPDF.
  const std::string& NomeDocumento() const { return FNomeDocumento; }
  void SetNomeDocumento(const std::string& Value);
  // The full name of the last PDF written.
  const std::string& ArquivoPDF() const { return FArquivoPDF; }

  TCasasDecimais& CasasDecimais() const { return *FCasasDecimais; }
  TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() const { return *FExpandeLogoMarcaConfig; }

  virtual std::string ComporPastaPDF(const std::string& APasta) { return APasta; }
  virtual std::string FormatarQuantidade(double dValor, bool dForcarDecimais = true);
  virtual std::string FormatarValorUnitario(double dValor);

  // Every `APedaco` of the text wrapped in the tag and its closing tag.
  static std::string EnvolverComTag(const std::string& ATexto, const std::string& APedaco, const std::string& ATag);

 protected:
  std::string FArquivoPDF;

 private:
  int FNumCopias = 1;
  double FMargemInferior = 8, FMargemSuperior = 8, FMargemEsquerda = 6, FMargemDireita = 5.1;
  std::string FPathPDF, FNomeDocumento;
  TCasasDecimais* FCasasDecimais;
  TExpandeLogoMarcaConfig* FExpandeLogoMarcaConfig;
};
