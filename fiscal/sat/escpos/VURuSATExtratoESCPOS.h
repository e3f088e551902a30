#pragma once
// TVURuSATExtratoESCPOS: the CF-e receipt on a roll printer. Each block of the
// receipt is written as lines of tag text into the POS printer component's
// Buffer, widths taken from the printer's column counts at the moment a line is
// built; the logo beside the issuer and the QR code beside the consumer data are
// laid out in page mode, so only on dialects that support "<mp>".
//
// A receipt that fails halfway takes its lines back out of the Buffer: the
// printer prints whatever the Buffer holds with its next job, and a piece of one
// customer's receipt must never come out on the next one.

#include <string>

#include "VURuSATExtratoClass.h"

class TVURuPosPrinter;

enum TAutoSimNao { rAuto, rSim, rNao };

class TVURuSATExtratoESCPOS : public TVURuSATExtratoClass {
 public:
  explicit TVURuSATExtratoESCPOS(TComponent* AOwner = nullptr);
  ~TVURuSATExtratoESCPOS() override;

  TVURuPosPrinter* PosPrinter() const { return FPosPrinter; }
  void SetPosPrinter(TVURuPosPrinter* Value);
  TAutoSimNao ImprimeChaveEmUmaLinha = rAuto;

  void ImprimirExtrato(VURuCFe::TCFe* ACFe = nullptr) override;
  void ImprimirExtratoResumido(VURuCFe::TCFe* ACFe = nullptr) override;
  void ImprimirExtratoCancelamento(VURuCFe::TCFe* ACFe = nullptr, VURuCFeCanc::TCFeCanc* ACFeCanc = nullptr) override;
  // The full receipt as plain text (no tags), for the MF-e's fiscal print; the
  // printer is not activated and its Buffer is left empty.
  std::string GerarImpressaoFiscalMFe(VURuCFe::TCFe* ACFe = nullptr);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void PrepararImpressora();
  void VerificarPosPrinter() const;
  // Writes the blocks through Escrever and prints; on a failure the lines the
  // receipt added come out of the Buffer again.
  template <class F>
  void Imprimir(F&& Escrever);

  void GerarCabecalho(bool Cancelamento);
  void GerarItens();
  void GerarTotais(bool Cancelamento);
  void GerarPagamentos();
  void GerarObsFisco();
  void GerarDadosEntrega();
  void GerarObsContribuinte(bool Resumido);
  void GerarRodape(bool Cancelamento);
  void GerarDadosCancelamento();
  void GerarCreditosECorte();

  void AdicionarBarras(const std::string& Chave, bool TestarLargura);
  void AdicionarChave(const std::string& Chave, bool QuebraEmDuas);
  bool LogoLateral() const;
  bool QRCodeLateral() const;
  void Add(const std::string& Linha);

  TVURuPosPrinter* FPosPrinter = nullptr;
};
