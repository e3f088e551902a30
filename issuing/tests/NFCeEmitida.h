#pragma once
// A sale whose NFC-e already stands, for the operations on an issued note: the
// closed sale of VendaNFCe issued off line (its file in the contingency folder)
// or authorised, and a GerarNFCe whose every component and builder talks to
// the test authority this fixture starts with the answers a test scripts.
#include <QFile>

#include "VendaNFCe.h"
#include "uConsVendaSATRegras.h"

namespace vendanfce {

class NFCeEmitida : public VendaNFCe {
 protected:
  // Sale 10 closed with its note issued off line after a time-out (at an
  // authority that authorised the note that timed out, `primeira`). Unless
  // `comDuvida`, the sale starts as if that note had never reached it.
  void EmiteOffLine(bool comDuvida = false) {
    GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", true);
    tempoMs = kTempoSemResposta;
    roteiro = [](const std::string& c) {
      return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida)}};
    };
    const TResultadoEncerramento r = Fechar();
    GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", false);
    tempoMs = kTempoUsual;
    roteiro = nullptr;
    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
    // The note that timed out is kept in doubt.
    ASSERT_EQ(Um("select count(*) from nfce_chave_incerta where id_venda = 10"), QStringLiteral("1"));
    if (!comDuvida) tdb.Exec("delete from nfce_chave_incerta");
    primeira = chave;
    LeNota();
    ASSERT_EQ(chave.substr(34, 1), "9");
    ASSERT_TRUE(QFile::exists(Contingencia()));
    DeixaAutoridade();
  }
  // Sale 10 closed with its note authorised under `protocolo`.
  void EmiteAutorizada(const std::string& protocolo) {
    roteiro = [protocolo](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, protocolo)}}; };
    const TResultadoEncerramento r = Fechar();
    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
    LeNota();
    ASSERT_TRUE(QFile::exists(Venda()));
    DeixaAutoridade();
    roteiro = nullptr;
  }
  void LeNota() {
    chave = Um("select ven_038 from venda where ven_001 = 10").toStdString();
    mes = Um("select to_char(ven_037, 'YYYYMM') from venda where ven_001 = 10");
  }
  QString Arquivo(const char* pasta) const {
    return QString::fromStdString(pasta) + QStringLiteral("/") + mes + QLatin1Char('/') +
           QString::fromStdString(chave) + QStringLiteral("-nfe.xml");
  }
  QString Contingencia() const { return QString::fromStdString(pasta) + Arquivo("NFCe/NFCeContingencia"); }
  QString Venda() const { return QString::fromStdString(pasta) + Arquivo("NFCe/NFCeVenda"); }

  // The same authority as before, on a new script.
  void Autoridade(teste::AutoridadeNFe::Roteiro r) {
    DeixaAutoridade();
    r.notasConhecidas = notasConhecidas;
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
  }
  // The component talks to the test authority, when one was started.
  void Aponta(TNFCe& n) {
    if (aut) {
      n.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta));
      n.Configuracoes().WebServices().Params().Clear();
      n.CarregarParamsServicos();
      n.Configuracoes().WebServices().SetTimeOut(tempoMs);
    }
    if (!imprimir) n.SetDANFE(nullptr);
    if (aoPrepararNFCe) aoPrepararNFCe(n);
  }
  GerarNFCe Gerador(QSqlDatabase c = QSqlDatabase()) {
    GerarNFCe g(c.isValid() ? c : db);
    g.OnPrepararNFCe = [this](TNFCe& n) { Aponta(n); };
    g.OnPreparar = [this](AutorizarNFCe& b) { Apontar(b); };
    return g;
  }

  // The sales console's NFC-e operations on the same test authority, until
  // DesligaOperacoesConsole.
  void LigaOperacoesConsole() {
    operacoesConsole.OnCriar = [this](GerarNFCe& g) {
      g.OnPrepararNFCe = [this](TNFCe& n) { Aponta(n); };
      g.OnPreparar = [this](AutorizarNFCe& b) { Apontar(b); };
    };
    operacoesAnteriores = DefineOperacoesNFCe(&operacoesConsole);
  }
  void DesligaOperacoesConsole() { DefineOperacoesNFCe(operacoesAnteriores); }

  TOperacoesGerarNFCe operacoesConsole;
  TOperacoesNFCe* operacoesAnteriores = nullptr;
  std::function<void(TNFCe&)> aoPrepararNFCe;
  QString mes;
  std::string primeira;
};

}  // namespace vendanfce
