#pragma once
// The CF-e receipt printers' base: the link with the SAT component (both ways),
// the documents and layout of the last print call, the options both printers
// read, and the content of the receipt's QR code. The printers themselves (tag
// text for the POS printer, the report form) derive from it in their own
// libraries; the SAT component only needs the three print calls.

#include <string>

#include "VURuCFe.h"
#include "VURuCFeCanc.h"
#include "VURuDFeReport.h"
#include "VURuDinheiro.h"

class TVURuSAT;

enum TVURuSATExtratoLayOut { lCompleto, lResumido, lCancelamento };
using TVURuSATExtratoFiltro = TVURuDFeFiltro;

class TVURuSATExtratoClass : public TVURuDFeReport {
 public:
  explicit TVURuSATExtratoClass(TComponent* AOwner = nullptr);
  ~TVURuSATExtratoClass() override;

  TVURuSAT* VURuSAT() const { return fpSAT; }
  // Any component may be offered (as a designer would); only a SAT component is
  // taken, and linking also makes it name this printer as its receipt printer.
  void SetVURuSAT(TComponent* Value);

  bool ImprimeQRCode = true;
  bool ImprimeMsgOlhoNoImposto = true;
  bool ImprimeCPFNaoInformado = true;
  // The logo's picture bytes (PNG, JPEG or BMP); owned by the printer.
  AnsiString PictureLogo;
  TVURuSATExtratoFiltro Filtro = fiNenhum;
  std::string MsgAppQRCode =
      "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore "
      "(Android)";
  bool ImprimeEmUmaLinha = true;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeCodigoEan = false;
  bool ImprimeQRCodeLateral = true;
  bool ImprimeLogoLateral = true;

  TVURuSATExtratoLayOut LayOut() const { return fpLayOut; }
  // The documents of the last print call; the caller's or the SAT component's,
  // never owned here.
  VURuCFe::TCFe* CFe() const { return fpCFe; }
  VURuCFeCanc::TCFeCanc* CFeCanc() const { return fpCFeCanc; }

  virtual void ImprimirExtrato(VURuCFe::TCFe* ACFe = nullptr);
  virtual void ImprimirExtratoResumido(VURuCFe::TCFe* ACFe = nullptr);
  virtual void ImprimirExtratoCancelamento(VURuCFe::TCFe* ACFe = nullptr, VURuCFeCanc::TCFeCanc* ACFeCanc = nullptr);

  // The five fields "|"-joined: key, moment as yyyymmddhhmmss, the value with a
  // point and two decimals (never the station's separators), the trimmed
  // CPF/CNPJ (empty for an unidentified consumer) and the signature.
  std::string CalcularConteudoQRCode(const std::string& ID, TDateTime dEmi_hEmi, double Valor,
                                     const std::string& CNPJCPF, const std::string& assinaturaQRCODE);
  // The same fields taken from a sale and from a cancellation.
  std::string ConteudoQRCode(const VURuCFe::TCFe& ACFe);
  std::string ConteudoQRCode(const VURuCFeCanc::TCFeCanc& ACFeCanc);

  // PDF and HTML receipts go into a "SAT" sub-folder when the folders are split.
  std::string ComporPastaPDF(const std::string& APasta) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AtribuirCFe(VURuCFe::TCFe* ACFe);
  void AtribuirCFeCanc(VURuCFeCanc::TCFeCanc* ACFeCanc);
  void VerificarVURuSAT() const;

 private:
  TVURuSAT* fpSAT = nullptr;
  TVURuSATExtratoLayOut fpLayOut = lCompleto;
  VURuCFe::TCFe* fpCFe = nullptr;
  VURuCFeCanc::TCFeCanc* fpCFeCanc = nullptr;
};

// The report-form printer's base: the roll's width and the logo's box, in
// pixels at 96 per inch.
class TVURuSATExtratoReportClass : public TVURuSATExtratoClass {
 public:
  explicit TVURuSATExtratoReportClass(TComponent* AOwner = nullptr);

  int LarguraBobina = 302;
  int EspacoFinal = 0;
  int LogoWidth = 77;
  int LogoHeigth = 50;
  bool LogoStretch = false;
  bool LogoAutoSize = true;
  bool LogoCenter = true;
  bool LogoVisible = true;
};
