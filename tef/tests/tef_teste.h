#pragma once
// What the TEF component's tests share: a file-exchange back end of the tests'
// own over the fake payment manager's folders, and a scripted host that plays
// the fiscal printer and the operator and records every event it gets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "gerenciador_tef.h"

namespace tefteste {

namespace fs = std::filesystem;

class TVURuTEFDTeste : public TVURuTEFDClassTXT {
 public:
  explicit TVURuTEFDTeste(TComponent* AOwner) : TVURuTEFDClassTXT(AOwner) {
    Name = "TEFTeste";
    SetTipo(gpTefDial);
  }
};

class TEFDTeste : public TVURuTEFD {
 public:
  TEFDTeste() { InstalarGP(new TVURuTEFDTeste(this)); }
};

// The fiscal printer as the host sees it: a state letter, the coupon's total and
// what was paid on it. ineSubTotal answers what is left to pay.
struct Impressora {
  char estado = 'V';
  bool naoFiscal = false;  // a non-fiscal receipt reports "N" until it is closed
  double total = 0, pago = 0;
  int falhasVia = 0, falhasFechaCupom = 0, falhasPagamento = 0;
};

class Host {
 public:
  std::vector<std::string> eventos;
  std::deque<TModalResult> respostas;  // for the questions; No when empty
  Impressora ecf;
  std::deque<std::string> respostasEstado;  // answers to ineEstadoECF before the printer's own
  int interromperApos = -1;                 // the wait is interrupted after so many calls
  int aguardas = 0;
  teste::GerenciadorTEF* gerenciador = nullptr;
  std::vector<std::string> headersNaVia;  // what the manager had received at each copy printed

  void Ligar(TVURuTEFD& t) {
    t.OnExibeMsg = [this](TVURuTEFDOperacaoMensagem op, const std::string& m, TModalResult& r) {
      eventos.push_back("msg:" + NomeOperacaoMensagem(op) + ":" + m);
      if (op == opmYesNo) {
        r = respostas.empty() ? mrNo : respostas.front();
        if (!respostas.empty()) respostas.pop_front();
      }
    };
    t.OnComandaECF = [this](TVURuTEFDOperacaoECF op, TVURuTEFDResp*, int& r) {
      eventos.push_back("ecf:" + NomeOperacaoECF(op));
      r = 1;
      switch (op) {
        case opeAbreGerencial: ecf.estado = 'G'; break;
        case opeFechaGerencial: case opeFechaVinculado: ecf.estado = 'L'; break;
        case opeSubTotalizaCupom: if (!ecf.naoFiscal) ecf.estado = 'P'; break;
        case opeFechaCupom:
          if (ecf.falhasFechaCupom > 0) { --ecf.falhasFechaCupom; r = 0; break; }
          ecf.estado = 'L'; ecf.naoFiscal = false; break;
        case opeCancelaCupom: ecf.estado = 'L'; ecf.naoFiscal = false; break;
        default: break;
      }
    };
    t.OnComandaECFAbreVinculado = [this](const std::string& coo, const std::string& ind, double v, int& r) {
      eventos.push_back("vinculado:" + coo + ":" + ind + ":" + FormatFloat("0.00", v, FormatoBrasileiro()));
      ecf.estado = 'C';
      r = 1;
    };
    t.OnComandaECFImprimeVia = [this](TVURuTEFDTipoRelatorio tipo, int via, const TStringList& img, int& r) {
      if (ecf.falhasVia > 0) { --ecf.falhasVia; r = 0; eventos.push_back("via-falhou"); return; }
      eventos.push_back("via:" + NomeTipoRelatorio(tipo) + ":" + std::to_string(via) + ":" +
                        (img.Count() ? img[0] : std::string()));
      if (gerenciador) headersNaVia.push_back(gerenciador->Headers());
      r = 1;
    };
    t.OnComandaECFPagamento = [this](const std::string& ind, double v, int& r) {
      if (ecf.falhasPagamento > 0) { --ecf.falhasPagamento; r = 0; eventos.push_back("pag-falhou"); return; }
      eventos.push_back("pag:" + ind + ":" + FormatFloat("0.00", v, FormatoBrasileiro()));
      ecf.pago += v;
      r = 1;
    };
    t.OnInfoECF = [this](TVURuTEFDInfoECF op, std::string& r) {
      if (op == ineEstadoECF) {
        if (!respostasEstado.empty()) { r = respostasEstado.front(); respostasEstado.pop_front(); return; }
        r = std::string(1, ecf.naoFiscal ? 'N' : ecf.estado);
      } else if (op == ineSubTotal) {
        r = FormatFloat("0.00", ecf.total - ecf.pago, FormatoBrasileiro());
      } else {
        r = "0";
      }
    };
    t.OnAguardaResp = [this](const std::string&, int segundos, bool& interromper) {
      if (segundos < 0) return;
      if (interromperApos >= 0 && ++aguardas >= interromperApos) interromper = true;
    };
  }

  // The events that start with the prefix, in order, joined by " | ".
  std::string Eventos(const std::string& prefixo = "") const {
    std::string s;
    for (const auto& e : eventos)
      if (e.rfind(prefixo, 0) == 0) s += (s.empty() ? "" : " | ") + e;
    return s;
  }
  bool Houve(const std::string& e) const {
    for (const auto& x : eventos)
      if (x == e) return true;
    return false;
  }
};

// The message of the EVURuTEFDErro a call raises; empty when it raises none.
template <typename F>
std::string ErroTEF(F&& Chamada) {
  try {
    Chamada();
  } catch (const EVURuTEFDErro& e) {
    return e.what();
  }
  return {};
}

// What a card payment leaves when it is taken for the amount its reply states
// (Erro: the message it raised): that amount on the coupon (Pagamento, the
// host's "pag:" event) and one pending response of that amount.
inline void PagoPeloValorInformado(const std::string& Erro, const Host& H, TVURuTEFD& T,
                                   const std::string& Pagamento, double Valor) {
  EXPECT_EQ(Erro, "");
  EXPECT_EQ(H.Eventos("pag"), Pagamento);
  ASSERT_EQ(T.RespostasPendentes().Count(), 1);
  EXPECT_DOUBLE_EQ(T.RespostasPendentes()[0]->ValorTotal, Valor);
}
// What a refused one leaves: nothing on the coupon, nothing pending.
inline void NadaPago(const Host& H, TVURuTEFD& T) {
  EXPECT_EQ(H.Eventos("pag"), "");
  EXPECT_EQ(T.RespostasPendentes().Count(), 0);
}

// The fields a client's reply must not set, as lines of the record's own
// (899: the amount and document asked, the confirmation state, the payment's
// index and place on the coupon) and as lines whose key only reads as one.
inline const std::vector<std::string>& LinhasInternasDeFora() {
  static const std::vector<std::string> l = {"899-103 = 500000", "899-102 = OUTRO", "899-001 = S",
                                             "899-002 = 99",     "899-003 = 2",     "899-500 = 7",
                                             "899-1030 = 500000", " 899-103 = 500000", "899-003x = 2"};
  return l;
}

// What a card payment of Valor for Documento on IndiceFPG leaves, not yet on
// the coupon, whatever the client's reply held beside its own fields: the
// pending response and its backup, read back into Lida as the next start reads
// it, carry the amount, document and index asked and no place on the coupon,
// so the balance still to pay is less the amount asked, once.
inline void SoOPedidoNoRegistro(TVURuTEFD& T, TVURuTEFDResp& Lida, const std::string& PastaBackup, double Valor,
                                const std::string& Documento, const std::string& IndiceFPG, bool CNFEnviado) {
  TVURuTEFDRespostasPendentes& pendentes = T.RespostasPendentes();
  ASSERT_EQ(pendentes.Count(), 1);
  TStringList backups;
  ListarArquivos(PastaBackup + "/*.tef", backups);
  ASSERT_EQ(backups.Count(), 1);
  Lida.LeArquivo(backups[0]);
  for (const auto* r : {dynamic_cast<const TVURuTEFDResp*>(pendentes[0]), static_cast<const TVURuTEFDResp*>(&Lida)}) {
    ASSERT_NE(r, nullptr);
    SCOPED_TRACE(r == &Lida ? "backup" : "pending");
    EXPECT_DOUBLE_EQ(r->ValorTotal, Valor);
    EXPECT_EQ(r->DocumentoVinculado, Documento);
    EXPECT_EQ(r->Header, "CRT");
    EXPECT_EQ(r->IndiceFPG_ECF(), IndiceFPG);
    EXPECT_EQ(r->OrdemPagamento(), 0);
    EXPECT_EQ(r->IdPagamento, 0);
    EXPECT_EQ(r->CNFEnviado(), CNFEnviado);
  }
  EXPECT_NEAR(pendentes.SaldoRestante(), pendentes.SaldoAPagar - Valor, 1e-9);
}

// A temporary folder with the fake manager on it and a component set to it.
class TEFComGerenciador : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-tefd-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
  void TearDown() override {
    tef.reset();
    gerenciador.reset();
    fs::remove_all(pasta);
  }

  void Gerenciador(const nlohmann::json& roteiro = nlohmann::json::object()) {
    gerenciador = std::make_unique<teste::GerenciadorTEF>(pasta, roteiro);
    host.gerenciador = gerenciador.get();
  }
  // A new component over the same folders (a new run of the program).
  TVURuTEFD& Componente() {
    tef = std::make_unique<TEFDTeste>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    tef->SetGPAtual(gpTefDial);
    TVURuTEFDClass& gp = tef->TEF();
    gp.SetArqReq(gerenciador->ArqReq());
    gp.SetArqTemp(gerenciador->ArqTemp());
    gp.SetArqResp(gerenciador->ArqResp());
    gp.SetArqSTS(gerenciador->ArqSTS());
    gp.EsperaSTS = 3;
    gp.AutoAtivarGP = false;
    gp.ArqLOG = pasta + "/tef.log";
    return *tef;
  }
  TVURuTEFD& Iniciado(double total = 0) {
    host.ecf.total = total;
    TVURuTEFD& t = Componente();
    t.Inicializar(gpTefDial);
    return t;
  }
  int Backups() const {
    int n = 0;
    if (fs::exists(pasta + "/backup"))
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }

  std::string pasta;
  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  std::unique_ptr<TVURuTEFD> tef;
  Host host;
};

}  // namespace tefteste
