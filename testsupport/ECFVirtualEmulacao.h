#pragma once
// A test emulation of the emulated printer: a driver that records, in order,
// every extension point it reaches with what it received, and the lines of
// management reports and linked receipts; and the component that creates it.
// A test can make one extension point fail, to see the memory come back.

#include <functional>
#include <string>
#include <vector>

#include "VURuECFRegistros.h"
#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"

class TVURuECFVirtualEmulacaoClass : public TVURuECFVirtualClass {
 public:
  using TVURuECFVirtualClass::TVURuECFVirtualClass;

  // "Nome(argumentos)" per extension point reached, oldest first.
  std::vector<std::string> Chamadas;
  // Lines of management reports and linked receipts, as they came.
  std::vector<std::string> Linhas;
  // The extension point named here raises EVURuECFErro "Falha em " + its name.
  std::string FalharEm;
  // Sees every call as it is recorded, before FalharEm; may raise a failure of
  // its own or change the memory, as a printer would on the way.
  std::function<void(const std::string& Chamada)> AoRegistrar;

  // Raised once the reduction went through, as by a printer that printed it
  // and then failed to answer.
  std::string FalharAposReducaoZ;

  // The state as the memory holds it, without the state read's date rules.
  TVURuECFEstado EstadoMemoria() const { return EstadoAtual(); }

  // The calls whose name begins with Prefixo, oldest first.
  std::vector<std::string> ChamadasDe(const std::string& Prefixo) const {
    std::vector<std::string> r;
    for (const auto& c : Chamadas)
      if (c.compare(0, Prefixo.size(), Prefixo) == 0) r.push_back(c);
    return r;
  }

  void AbreDia() override {
    Registra("AbreDia", "");
    TVURuECFVirtualClass::AbreDia();
  }
  void EmulaAbreDocumento() override { Registra("EmulaAbreDocumento", IntToStr(fpNumCOO)); }
  void EmulaVendeItem(TVURuECFVirtualClassItemCupom& Item) override {
    Registra("EmulaVendeItem", Item.GetAsString());
  }
  void EmulaCancelaItemVendido(int NumItem) override { Registra("EmulaCancelaItemVendido", IntToStr(NumItem)); }
  void EmulaDescontoAcrescimoItemAnterior(TVURuECFVirtualClassItemCupom& Item, double Percentual) override {
    Registra("EmulaDescontoAcrescimoItemAnterior", Item.GetAsString() + " P " + Num(Percentual));
  }
  void EmulaCancelaDescontoAcrescimoItem(TVURuECFVirtualClassItemCupom& Item, const std::string& Tipo) override {
    Registra("EmulaCancelaDescontoAcrescimoItem", Item.GetAsString() + " " + Tipo);
  }
  void EmulaSubtotalizaCupom(const AnsiString& MensagemRodape) override {
    Registra("EmulaSubtotalizaCupom", MensagemRodape);
  }
  void EmulaEfetuaPagamento(TVURuECFVirtualClassPagamentoCupom& Pagamento) override {
    Registra("EmulaEfetuaPagamento", Pagamento.GetAsString());
  }
  void EmulaFechaCupom(const AnsiString& Observacao, int IndiceBMP) override {
    Registra("EmulaFechaCupom", Observacao + ", " + IntToStr(IndiceBMP));
  }
  void VerificaPodeCancelarCupom(int NumCOOCancelar) override {
    Registra("VerificaPodeCancelarCupom", IntToStr(NumCOOCancelar));
    TVURuECFVirtualClass::VerificaPodeCancelarCupom(NumCOOCancelar);
  }
  void EmulaCancelaCupom() override { Registra("EmulaCancelaCupom", ""); }
  void EmulaLeituraX() override { Registra("EmulaLeituraX", ""); }
  // With the day's gross sales as they stand: the reduction prints them.
  void EmulaReducaoZ(TDateTime DataHora) override {
    Registra("EmulaReducaoZ", DateTimeToStr(DataHora) + ", " + Num(fpVendaBruta));
  }
  void EmulaAbreRelatorioGerencial(int Indice) override { Registra("EmulaAbreRelatorioGerencial", IntToStr(Indice)); }
  void EmulaAbreCupomVinculado(const std::string& COO, const TVURuECFFormaPagamento& Forma,
                               const std::string& CodComprovanteNaoFiscal, double Subtotal, double Valor) override {
    Registra("EmulaAbreCupomVinculado",
             COO + ", " + Forma.Indice + ", " + CodComprovanteNaoFiscal + ", " + Num(Subtotal) + ", " + Num(Valor));
  }
  void EmulaFechaRelatorio() override { Registra("EmulaFechaRelatorio", ""); }
  void EmulaAbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override {
    Registra("EmulaAbreNaoFiscal", CPF_CNPJ + ", " + Nome + ", " + Endereco);
  }
  void EmulaRegistraItemNaoFiscal(TVURuECFVirtualClassCNFCupom& Entrada) override {
    Registra("EmulaRegistraItemNaoFiscal", Entrada.GetAsString());
  }
  void EnviaConsumidor() override {
    Registra("EnviaConsumidor", "");
    TVURuECFVirtualClass::EnviaConsumidor();
  }
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override {
    Linhas.push_back(Linha);
    Registra("LinhaRelatorioGerencial", Linha + ", " + IntToStr(IndiceBMP));
    TVURuECFVirtualClass::LinhaRelatorioGerencial(Linha, IndiceBMP);
  }
  void ReducaoZ(TDateTime DataHora) override {
    TVURuECFVirtualClass::ReducaoZ(DataHora);
    if (!FalharAposReducaoZ.empty()) throw EVURuECFTimeOut(FalharAposReducaoZ);
  }
  void CortaPapel(bool CorteParcial) override {
    Registra("CortaPapel", CorteParcial ? "-1" : "0");
    TVURuECFVirtualClass::CortaPapel(CorteParcial);
  }

 private:
  static std::string Num(double v) { return FloatToStr(v, FormatoECF()); }
  void Registra(const std::string& Nome, const std::string& Argumentos) {
    Chamadas.push_back(Nome + "(" + Argumentos + ")");
    if (AoRegistrar) AoRegistrar(Chamadas.back());
    if (Nome == FalharEm) throw EVURuECFErro("Falha em " + Nome);
  }
};

class TVURuECFVirtualEmulacao : public TVURuECFVirtual {
 public:
  explicit TVURuECFVirtualEmulacao(TComponent* AOwner = nullptr) : TVURuECFVirtual(AOwner) { Inicializa(); }
  TVURuECFVirtualEmulacaoClass& Emulacao() const {
    return static_cast<TVURuECFVirtualEmulacaoClass&>(ECFVirtualClass());
  }

 protected:
  std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass() override {
    return std::make_unique<TVURuECFVirtualEmulacaoClass>(this);
  }
};
