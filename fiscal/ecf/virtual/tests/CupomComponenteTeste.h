#pragma once
// The fiscal-printer component driving the test emulation of the emulated
// printer: every event of the coupon recorded with what it received, and the
// component's PAF and mirror hooks recorded where the operations reach them.
// A second emulation stands for a printer that prints the consumer in no
// footer field of its own and takes at most 8 footer lines of 48 columns.

#include "OperacoesTeste.h"
#include "VURuECF.h"

class TVURuECFVirtualRodapeClass : public TVURuECFVirtualEmulacaoClass {
 public:
  explicit TVURuECFVirtualRodapeClass(TVURuECFVirtual* AOwner) : TVURuECFVirtualEmulacaoClass(AOwner) {
    fpColunas = 48;
    fpNumMaxLinhasRodape = 8;
    fpIdentificaConsumidorRodape = false;
  }
};

class TVURuECFVirtualRodape : public TVURuECFVirtualEmulacao {
 public:
  TVURuECFVirtualRodape() { Inicializa(); }

 protected:
  std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass() override {
    return std::make_unique<TVURuECFVirtualRodapeClass>(this);
  }
};

// The component with its hooks recording; RFD pretends an active RFD writer.
class ECFComGanchos : public TVURuECF {
 public:
  std::vector<std::string> ganchos;
  bool rfd = false;

 protected:
  void VerificaReCarregarAAC() override { ganchos.push_back("AAC"); }
  void DoVerificaValorGT() override { ganchos.push_back("VerificaGT"); }
  void DoAtualizarValorGT() override { ganchos.push_back("AtualizaGT"); }
  bool RFDEmUso() override { return rfd; }
  void RFDVerificaParametros() override { ganchos.push_back("RFD VerificaParametros"); }
  void RFDAbreCupom() override { ganchos.push_back("RFD AbreCupom"); }
  void RFDVendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                    const std::string& Unidade, double Desconto, const std::string& AliquotaRFD) override {
    ganchos.push_back("RFD VendeItem(" + Codigo + ", " + Descricao + ", " + N(Qtd) + ", " + N(ValorUnitario) + ", " +
                      Unidade + ", " + N(Desconto) + ", " + AliquotaRFD + ")");
  }
  void RFDCancelaItemVendido(int NumItem) override {
    ganchos.push_back("RFD CancelaItemVendido(" + IntToStr(NumItem) + ")");
  }
  void RFDSubTotalizaCupom(double d) override { ganchos.push_back("RFD SubTotalizaCupom(" + N(d) + ")"); }
  void RFDEfetuaPagamento(const std::string& Descricao, double Valor) override {
    ganchos.push_back("RFD EfetuaPagamento(" + Descricao + ", " + N(Valor) + ")");
  }
  void RFDFechaCupom() override { ganchos.push_back("RFD FechaCupom"); }
  void RFDCancelaCupom(int COO) override { ganchos.push_back("RFD CancelaCupom(" + IntToStr(COO) + ")"); }
  void MemoCancelaCupom(TVURuECFEstado Estado, double Subtotal, const std::string& COO) override {
    ganchos.push_back("Memo CancelaCupom(" + NomeValor(Estado) + ", " + N(Subtotal) + ", " + COO + ")");
  }
  void MemoEscreve(const std::string& Linhas) override { ganchos.push_back("Memo Escreve(" + Linhas + ")"); }
  void MemoFechaCupom(const std::string& Observacao) override {
    ganchos.push_back("Memo FechaCupom(" + Observacao + ")");
  }
  void RFDDocumento(const std::string& Tipo) override { ganchos.push_back("RFD Documento(" + Tipo + ")"); }
  void RFDReducaoZ(const std::string&) override { ganchos.push_back("RFD ReducaoZ"); }
  void MemoReducaoZ() override { ganchos.push_back("Memo ReducaoZ"); }
  void MemoFechaNaoFiscal(const std::string& Observacao) override {
    ganchos.push_back("Memo FechaNaoFiscal(" + Observacao + ")");
  }
  void MemoFechaRelatorio() override { ganchos.push_back("Memo FechaRelatorio"); }
  void MemoLinhaRelatorioGerencial(const std::string& Linha) override {
    ganchos.push_back("Memo LinhaRelatorioGerencial(" + Linha + ")");
  }

 private:
  static std::string N(double v) { return FloatToStr(v, FormatoECF()); }
};

template <class Virtual>
class CupomComponenteBase : public OperacoesTeste {
 protected:
  std::unique_ptr<TVURuECFVirtual> NovoVirtual() override { return std::make_unique<Virtual>(); }

  void SetUp() override {
    OperacoesTeste::SetUp();
    ecf.SetECFVirtual(virt.get());
    ecf.SetModelo(ecfECFVirtual);
    ecf.SetPorta("/dev/null");
    // The model change took the plain driver's (empty) log handler along.
    ecf.SetOnGravarLog([this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    });
    ecf.Ativar();
    GravaEventos();
    E().Chamadas.clear();
    log.clear();
    ecf.ganchos.clear();
  }

  static std::string N(double v) { return FloatToStr(v, FormatoECF()); }

  void GravaEventos() {
    auto erro = [this](const char* nome) {
      return [this, nome](bool& Tratado) {
        eventos.push_back(std::string("Error") + nome);
        Tratado = tratar;
      };
    };
    auto abre = [this](const char* nome) {
      return [this, nome](const std::string& d, const std::string& n, const std::string& e) {
        eventos.push_back(std::string(nome) + "AbreCupom(" + d + ", " + n + ", " + e + ")");
      };
    };
    ecf.EventosAbreCupom = {abre("Antes"), abre("Depois"), erro("AbreCupom")};
    auto item = [this](const char* nome) {
      return [this, nome](const std::string& c, const std::string& d, const std::string& a, double q, double v,
                          double da, const std::string& u, const std::string& t, const std::string& ad) {
        eventos.push_back(std::string(nome) + "VendeItem(" + c + ", " + d + ", " + a + ", " + N(q) + ", " + N(v) +
                          ", " + N(da) + ", " + u + ", " + t + ", " + ad + ")");
      };
    };
    ecf.EventosVendeItem = {item("Antes"), item("Depois"), erro("VendeItem")};
    auto sub = [this](const char* nome) {
      return [this, nome](double d, const AnsiString& m) {
        eventos.push_back(std::string(nome) + "SubtotalizaCupom(" + N(d) + ", " + m + ")");
      };
    };
    ecf.EventosSubtotalizaCupom = {sub("Antes"), sub("Depois"), erro("SubtotalizaCupom")};
    auto pag = [this](const char* nome) {
      return [this, nome](const std::string& f, double v, const AnsiString& o, bool vinc) {
        eventos.push_back(std::string(nome) + "EfetuaPagamento(" + f + ", " + N(v) + ", " + o + ", " +
                          (vinc ? "-1" : "0") + ")");
      };
    };
    ecf.EventosEfetuaPagamento = {pag("Antes"), pag("Depois"), erro("EfetuaPagamento")};
    auto fecha = [this](const char* nome) {
      return [this, nome](const AnsiString& o, int bmp) {
        eventos.push_back(std::string(nome) + "FechaCupom(" + o + ", " + IntToStr(bmp) + ")");
      };
    };
    ecf.EventosFechaCupom = {fecha("Antes"), fecha("Depois"), erro("FechaCupom")};
    ecf.EventosCancelaCupom = {[this] { eventos.push_back("AntesCancelaCupom"); },
                               [this] { eventos.push_back("DepoisCancelaCupom"); }, erro("CancelaCupom")};
    auto cancItem = [this](const char* nome) {
      return [this, nome](int n) { eventos.push_back(std::string(nome) + "CancelaItemVendido(" + IntToStr(n) + ")"); };
    };
    ecf.EventosCancelaItemVendido = {cancItem("Antes"), cancItem("Depois"), erro("CancelaItemVendido")};
  }

  // The printer's log lines that read a value (the emulation logs "GetX: v").
  std::vector<std::string> Leituras() const {
    std::vector<std::string> r;
    for (const auto& l : log)
      if (l.rfind("Get", 0) == 0) r.push_back(l.substr(0, l.find(':')));
    return r;
  }

  // A coupon of 2 x 10.00 at 18 % ("07") and 1 x 5.00 at 5 % ISSQN ("08"),
  // left open.
  void CupomDe25PeloComponente() {
    ecf.AbreCupom();
    ecf.VendeItem("789", "CAFE", "T07", 2, 10);
    ecf.VendeItem("790", "SERVICO", "S08", 1, 5);
  }

  ECFComGanchos ecf;
  std::vector<std::string> eventos;
  bool tratar = false;
};

using CupomComponenteTeste = CupomComponenteBase<TVURuECFVirtualEmulacao>;
using CupomRodapeTeste = CupomComponenteBase<TVURuECFVirtualRodape>;
