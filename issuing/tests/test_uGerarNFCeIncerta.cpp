// A sale whose first NFC-e timed out and went off line: the timed-out note is
// kept in doubt and asked about at the contingency sending (authorised: the
// operator is told and offered its cancellation; unknown: the off-line note
// waits, with a message); a contingency sending refused as a duplicate under
// another key (539) has that key asked about, and the sale's own earlier note,
// authorised, is recorded as the sale's.
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <fstream>

#include "GravadorMensagens.h"
#include "NFCeEmitida.h"
#include "PortaSemServidor.h"
#include "VURuChaveAcesso.h"
#include "VURuNFeDuvidas.h"
#include "uConsVendaSAT.h"
#include "uInutilizacaoNFCe.h"

using namespace vendanfce;

void PrintTo(const QString& s, std::ostream* os);

namespace {

class NFCeIncerta : public NFCeEmitida {
 protected:
  nlohmann::json Evento(const std::string& k, int cStat, const std::string& motivo, const std::string& prot) const {
    return teste::AutoridadeNFe::Responder(
        teste::kEvento, teste::RetEnvEvento(128, "Lote de evento processado",
                                            teste::RetEvento(k, "110111", 1, cStat, motivo, prot)));
  }
  std::string Incerta() {
    return Um("select string_agg(chave || ' ' || numero || ' ' || situacao || ' ' || coalesce(protocolo, '-'), ', ')"
              " from nfce_chave_incerta where id_venda = 10")
        .toStdString();
  }
};

TEST_F(NFCeIncerta, ATimedOutNoteTheAuthorityHoldsIsAskedFirstAndOfferedForCancellation) {
  EmiteOffLine(true);
  ASSERT_FALSE(HasFatalFailure());
  // Two notes, two numbers: the off-line one never meets the one in doubt.
  EXPECT_NE(chave.substr(25, 9), primeira.substr(25, 9));
  EXPECT_EQ(Incerta(), primeira + " 1 INCERTA -");

  GravadorMensagens msgs;
  msgs.respostas.push_back(true);  // cancel the note the customer did not get
  teste::AutoridadeNFe::Roteiro r;
  r.consulta = {Consultada(primeira, "135240000000401"), Consultada(primeira, "135240000000401")};
  r.autorizacao = {Autorizada(chave, "135240000000402")};
  r.evento = {Evento(primeira, 135, "Evento registrado e vinculado a NF-e", "135240000000403")};
  Autoridade(r);
  GerarNFCe g = Gerador();
  ASSERT_TRUE(g.TransmitirContingencia(10, 1)) << g.mensagem.toStdString();

  // Asked, and answered yes: the first note is cancelled by its event.
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_TRUE(msgs.mensagens[0].pergunta);
  EXPECT_NE(msgs.mensagens[0].texto.indexOf(QString::fromStdString(primeira)), -1)
      << msgs.mensagens[0].texto.toStdString();
  ASSERT_EQ(aut->Requisicoes(teste::kEvento).size(), 1u);
  EXPECT_NE(aut->Requisicoes(teste::kEvento)[0].corpo.find(primeira), std::string::npos);
  EXPECT_EQ(Incerta(), primeira + " 1 CANCELADA 135240000000401");
  EXPECT_NE(g.mensagem.indexOf(QStringLiteral("foi cancelada")), -1) << g.mensagem.toStdString();
  // The off-line note, the customer's, is sent and stands as the sale's.
  EXPECT_EQ(Um("select ven_038 || ' ' || numero_cupom || ' ' || nfce_contingencia || nfce_contingencia_enviada"
               " from venda where ven_001 = 10")
                .toStdString(),
            chave + " 2 truetrue");
}

TEST_F(NFCeIncerta, ADoubtTheAuthorityCannotAnswerKeepsTheOffLineNoteWaitingWithAMessage) {
  EmiteOffLine(true);
  ASSERT_FALSE(HasFatalFailure());
  GravadorMensagens msgs;
  struct Caso {
    const char* nome;
    nlohmann::json consulta;
    bool enviada;
    const char* texto;  // in the message
    std::string incerta;
  } casos[] = {
      {"sem resposta", teste::AutoridadeNFe::Responder(teste::kConsulta, teste::RetConsSitNFe(999, "Erro", primeira)),
       false, "não pôde ser consultada", primeira + " 1 INCERTA -"},
      // Never reached the authority: the doubt is settled, its number is to be voided.
      {"não consta",
       teste::AutoridadeNFe::Responder(
           teste::kConsulta, teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", primeira)),
       true, "inutilize esse número", primeira + " 1 INUTILIZAR -"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    teste::AutoridadeNFe::Roteiro r;
    r.consulta = {c.consulta};
    r.autorizacao = {Autorizada(chave, "135240000000412")};
    Autoridade(r);
    GerarNFCe g = Gerador();
    EXPECT_EQ(g.TransmitirContingencia(10, 1), c.enviada) << g.mensagem.toStdString();
    EXPECT_NE(g.mensagem.indexOf(QString::fromUtf8(c.texto)), -1) << g.mensagem.toStdString();
    EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), c.enviada ? 1u : 0u);
    EXPECT_EQ(Incerta(), c.incerta);
  }
}

TEST_F(NFCeIncerta, ADuplicateUnderAnotherKeyNamesTheSalesOwnAuthorisedNoteWhichIsRecorded) {
  EmiteOffLine(true);
  ASSERT_FALSE(HasFatalFailure());
  tdb.Exec("delete from nfce_chave_incerta");
  // The authority holds the off-line note's number, series and code under the
  // normal emission's key (as when the off-line note took the number of the
  // note that timed out).
  std::string normal = chave.substr(0, 34) + "1" + chave.substr(35, 8);
  int dv = 0;
  ASSERT_TRUE(CalcularDigitoChave(normal, dv));
  normal += std::to_string(dv);

  GravadorMensagens msgs;
  teste::AutoridadeNFe::Roteiro r;
  r.autorizacao = {Rejeitada(chave, 539,
                             "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:" + normal + "]")};
  r.consulta = {Consultada(normal, "135240000000421")};
  Autoridade(r);
  GerarNFCe g = Gerador();
  EXPECT_TRUE(g.TransmitirContingencia(10, 1)) << g.mensagem.toStdString();
  // The key the answer names was asked about, and is the sale's note now.
  ASSERT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_NE(aut->Requisicoes(teste::kConsulta)[0].corpo.find(normal), std::string::npos);
  EXPECT_EQ(Um("select v.ven_038 || ' ' || v.nfce_contingencia || v.nfce_contingencia_enviada || ' ' || d.protocolo"
               " from venda v join venda_documento_fiscal d on d.id_venda = v.ven_001 where v.ven_001 = 10")
                .toStdString(),
            normal + " falsefalse 135240000000421");
  // The operator is told.
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_NE(msgs.mensagens.back().texto.indexOf(QString::fromStdString(normal)), -1)
      << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
}

// The note that timed out never reached the authority: at the contingency
// sending it is told, in one message, that its number must be voided; the
// console lists the number until the voiding window, which proposes it,
// voids it; nothing of the note stays in doubt.
TEST_F(NFCeIncerta, ANumberTheAuthorityNeverHadIsOfferedForVoidingUntilVoided) {
  EmiteOffLine(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(TNFeDuvidas().Contem(primeira));
  LigaOperacoesConsole();
  teste::AutoridadeNFe::Roteiro r;
  r.consulta = {teste::AutoridadeNFe::Responder(
      teste::kConsulta, teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", primeira))};
  r.autorizacao = {Autorizada(chave, "135240000000431")};
  r.outras.push_back({&teste::kInutilizacao, {teste::AutoridadeNFe::Responder(
                                                 teste::kInutilizacao,
                                                 teste::RetInutNFe(102, "Inutilizacao de numero homologado", cnpj, 1,
                                                                   1, "135240000000432"))}});
  Autoridade(r);

  GravadorMensagens msgs;
  msgs.respostas = {true};  // send the notes in contingency
  TfrmConsVendaSAT f(nullptr);
  f.AbreArquivo = [](const QString&) {};
  f.show();
  f.grupoTipoFiscal->button(1)->click();
  f.btPesquisar->click();
  EXPECT_FALSE(f.lbNumerosInutilizar->isVisible());
  f.btEnviarNFCEContingencia->click();
  // The off-line note went; the one that timed out is told once, number and series.
  EXPECT_EQ(Um("select nfce_contingencia_enviada from venda where ven_001 = 10"), QStringLiteral("true"));
  const QString texto = TextoNumeroAInutilizar(1, QStringLiteral("1"));
  EXPECT_EQ(std::count_if(msgs.mensagens.begin(), msgs.mensagens.end(),
                          [&](const auto& m) { return m.texto == texto; }),
            1)
      << msgs.Textos().size();
  EXPECT_NE(texto.indexOf(QStringLiteral("número 1 da série 1")), -1);
  EXPECT_FALSE(TNFeDuvidas().Contem(primeira));
  EXPECT_TRUE(f.lbNumerosInutilizar->isVisible());
  EXPECT_EQ(f.lbNumerosInutilizar->text(), QStringLiteral("NFC-e a inutilizar: 1 da série 1 (venda 10)"));
  // Still listed after a new search: it stays until it is voided.
  f.btPesquisar->click();
  EXPECT_TRUE(f.lbNumerosInutilizar->isVisible());

  // The signed note of the number, never authorised, sits among the sales'.
  const QString assinada = QString::fromStdString(pasta) + QStringLiteral("NFCe/NFCeVenda/20") +
                           QString::fromStdString(primeira.substr(2, 4) + "/" + primeira + "-nfe.xml");
  EXPECT_TRUE(QFile::exists(assinada)) << assinada.toStdString();
  // Another station's voiding window, opened meanwhile, proposes it too.
  TfrmInutilizacaoNFCe outra(nullptr, QStringLiteral("NFCE"));
  outra.OnCriarGerarNFCe = [this](GerarNFCe& g) { g.OnPrepararNFCe = [this](TNFCe& n) { Aponta(n); }; };
  EXPECT_EQ(outra.edNroInicial->text(), QStringLiteral("1"));

  // The voiding window proposes the number, its year and the reason.
  msgs.mensagens.clear();
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& v = dynamic_cast<TfrmInutilizacaoNFCe&>(d);
    EXPECT_EQ(v.edAno->text(), QStringLiteral("20") + QString::fromStdString(primeira.substr(2, 2)));
    EXPECT_EQ(v.edModelo->text(), QStringLiteral("65"));
    EXPECT_EQ(v.edSerie->text(), QStringLiteral("1"));
    EXPECT_EQ(v.edNroInicial->text(), QStringLiteral("1"));
    EXPECT_EQ(v.edNroFinal->text(), QStringLiteral("1"));
    EXPECT_EQ(v.edJustificativa->text(), JustificativaNumeroAInutilizar());
    v.OnCriarGerarNFCe = [this](GerarNFCe& g) { g.OnPrepararNFCe = [this](TNFCe& n) { Aponta(n); }; };
    v.btConfirmar->click();
  });
  f.btInutilizacaoNFCe->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Inutilização efetuada com sucesso!")});
  ASSERT_EQ(aut->Requisicoes(teste::kInutilizacao).size(), 1u);
  EXPECT_NE(aut->Requisicoes(teste::kInutilizacao)[0].corpo.find("<nNFIni>1</nNFIni>"), std::string::npos);
  EXPECT_FALSE(f.lbNumerosInutilizar->isVisible());
  EXPECT_EQ(Incerta(), primeira + " 1 INUTILIZADA -");
  EXPECT_FALSE(TNFeDuvidas().Contem(primeira));
  // Its signed file left the sales' folder.
  EXPECT_FALSE(QFile::exists(assinada));
  // The other station is told it is voided already, and asks nothing.
  msgs.mensagens.clear();
  outra.show();
  outra.btConfirmar->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("A NFC-e número 1 da série 1 já foi inutilizada."));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  EXPECT_EQ(outra.result(), QDialog::Accepted);
  EXPECT_EQ(aut->Requisicoes(teste::kInutilizacao).size(), 1u);
  DesligaOperacoesConsole();
}

// A send that never left the station (the authority's port closed: nothing
// listens there) leaves nothing in doubt: the off-line note keeps the number
// the sale drew, and no number is to be voided. One that timed out after it
// was sent is kept in doubt, and the off-line note takes the next number.
TEST_F(NFCeIncerta, ANoteWhoseSendNeverLeftIsNoDoubtAndKeepsItsNumberOffLine) {
  GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", true);
  CriaVendaNFCe(tdb, 11);
  // Nothing listens there: the connection is refused before anything is sent.
  const std::string fechada = "https://127.0.0.1:" + std::to_string(teste::PortaSemServidor());
  struct Caso {
    const char* nome;
    int venda;
    bool enviada;
  };
  for (const Caso c : {Caso{"porta fechada", 10, false}, Caso{"sem resposta depois de enviada", 11, true}}) {
    SCOPED_TRACE(c.nome);
    const int antes = Um("select coalesce(numero_nfce, 0) from empresas where emp_001 = 1").toInt();
    std::string normal;
    if (c.enviada) {
      tempoMs = kTempoSemResposta;
      roteiro = [](const std::string& k) {
        return teste::AutoridadeNFe::Roteiro{{Rejeitada(k, 100, "Autorizado o uso da NF-e", kRetida)}};
      };
    }
    aoPreparar = [&](AutorizarNFCe& b) {
      normal = ChaveDe(b);
      if (c.enviada) return;
      // Every service of the table at the closed port.
      ApontaServicosPara(b, fechada);
    };
    const TResultadoEncerramento r = Fechar(c.venda);
    aoPreparar = nullptr;
    roteiro = nullptr;
    tempoMs = kTempoUsual;
    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
    EXPECT_TRUE(r.fiscal.mensagem.startsWith(QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência")))
        << r.fiscal.mensagem.toStdString();
    EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), c.enviada ? 1u : 0u);
    DeixaAutoridade();
    // Off line, under the number drawn for the sale when nothing left.
    const QString venda = QString::number(c.venda);
    const int numero = antes + (c.enviada ? 2 : 1);
    EXPECT_EQ(Um("select numero_cupom || ' ' || substr(ven_038, 35, 1) from venda where ven_001 = " + venda),
              QString::number(numero) + QStringLiteral(" 9"));
    EXPECT_EQ(Um("select numero_nfce from empresas where emp_001 = 1").toInt(), numero);
    EXPECT_EQ(Um("select count(*) from nfce_chave_incerta where id_venda = " + venda).toInt(), c.enviada ? 1 : 0);
    EXPECT_EQ(TNFeDuvidas().Contem(normal), c.enviada);
  }
  // Nothing is proposed for voiding.
  EXPECT_TRUE(NumerosAInutilizar(db, 1).empty());
}

}  // namespace
