#include "uConfiguracaoTef.h"

#include <stdexcept>

#include "uCaminhos.h"

int& EstadoECFSimulado() {
  static int estado = 0;
  return estado;
}

const TStatusTefConfiguracao kStatusTefConfiguracao[6] = {
    {"TEF_DIAL", gpTefDial}, {"TEF_DISC", gpTefDisc},   {"HIPER_TEF", gpHiperTef},
    {"CliSiTef", gpCliSiTef}, {"VeSPague", gpVeSPague}, {"Auttar", gpTefAuttar},
};

TTesteTefConfiguracao::TTesteTefConfiguracao() : tef_(std::make_unique<TVURuTEFD>()) {
  // A test start must not settle, by the simulated printer, an approval a
  // closing of this station holds or a killed run left: the closings' card
  // service settles those by the sale's records. They stay for it, and the
  // page keeps its own backups apart from them.
  tef_->SetPathBackup(CaminhoPrograma(QStringLiteral("TEF\\Testes")).toStdString());
  tef_->OnDestinoPendente = [](const TVURuTEFDResp&) { return TVURuTEFDDestinoPendente::Manter; };
  LigaEventos();
}

TTesteTefConfiguracao::~TTesteTefConfiguracao() = default;

void TTesteTefConfiguracao::SelecionaCliente(int posicao) {
  if (posicao > 0) tef_->SetGPAtual(Cliente(posicao));
}

void TTesteTefConfiguracao::Inicializar(int posicao) {
  EstadoECFSimulado() = 0;
  tef_->Inicializar(Cliente(posicao));
  Linha(QStringLiteral("Inicializar"));
}

void TTesteTefConfiguracao::DesInicializar(int posicao) {
  tef_->DesInicializar(Cliente(posicao));
  Linha(QStringLiteral("VURuTEFD.DesInicializar Executado"));
}

void TTesteTefConfiguracao::AtivarGP(int posicao) {
  tef_->AtivarGP(Cliente(posicao));
  Linha(QStringLiteral("AtivarGP"));
}

void TTesteTefConfiguracao::ADM(int posicao) {
  if (EstadoECFSimulado() != 0) throw std::runtime_error("Estado do Simulador ECF deve ser Livre");
  tef_->ADM(Cliente(posicao));
}

void TTesteTefConfiguracao::LigaEventos() {
  TVURuTEFD& t = *tef_;
  t.OnComandaECF = [this](TVURuTEFDOperacaoECF op, TVURuTEFDResp*, int& r) {
    try {
      switch (op) {
        case opeAbreGerencial: Linha(QStringLiteral("Abre Gerencial")); break;
        case opeFechaGerencial:
        case opeFechaVinculado: EstadoECFSimulado() = 5; break;
        case opePulaLinhas:
          Linha(QStringLiteral("PulaLinhas"));
          Mensagens.Relogio.Espera(200);
          break;
        case opeSubTotalizaCupom: Linha(QStringLiteral("Sub Totaliza")); break;
        case opeFechaCupom: EstadoECFSimulado() = 0; break;
        case opeImprimePagamentos: Linha(QStringLiteral("ImprimePagamentos")); break;
        case opeCancelaCupom: break;
      }
      r = 1;
    } catch (const std::exception&) {
      r = 0;
    }
  };
  t.OnComandaECFAbreVinculado = [](const std::string&, const std::string&, double, int& r) { r = 1; };
  t.OnComandaECFImprimeVia = [this](TVURuTEFDTipoRelatorio tipo, int, const TStringList& linhas, int& r) {
    try {
      Linha(tipo == trGerencial ? QStringLiteral("GERENCIAL:") : QStringLiteral("VINCULADO:"));
      for (int i = 0; i < linhas.Count(); ++i) Linha(QString::fromStdString(linhas[i]));
      r = 1;
    } catch (const std::exception&) {
      r = 0;
    }
  };
  t.OnComandaECFSubtotaliza = [](double, int& r) {
    EstadoECFSimulado() = 4;
    r = 1;
  };
  t.OnInfoECF = [](TVURuTEFDInfoECF op, std::string& r) {
    if (op != ineEstadoECF) {
      r = "0";
      return;
    }
    switch (EstadoECFSimulado()) {
      case 0: r = "L"; break;
      case 1: r = "V"; break;
      case 4: r = "P"; break;
      case 5: r = "R"; break;
      default: r = "O"; break;
    }
  };
  t.OnExibeMsg = [this](TVURuTEFDOperacaoMensagem op, const std::string& m, TModalResult& r) {
    r = Mensagens.Exibe(op, QString::fromStdString(m));
  };
}
