// The voiding window offscreen: the seven checks in their order (each with its
// field focused), the NF-e kind with model 55 and its series, and a range
// voided or refused by the local tax authority.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "GravadorMensagens.h"
#include "VendaNFCe.h"
#include "uInutilizacaoNFCe.h"

using namespace vendanfce;

namespace {

// Drives the voiding window through its widgets: a test fills the fields, clicks btConfirmar and
// reads what msgs gathered. Tests that reach the authority call Iniciar first, to start a scripted
// one in aut, then Apontar, so the window's generator sends its request there. The click returns
// after the handler has run, so messages, focus and requests can be checked on the next line.
class JanelaInutilizacao : public VendaNFCe {
 protected:
  // Each call builds a new authority and drops the previous one, so the requests counted
  // afterwards start again from zero.
  void Iniciar(std::vector<nlohmann::json> respostas) {
    teste::AutoridadeNFe::Roteiro r;
    r.outras.push_back({&teste::kInutilizacao, std::move(respostas)});
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
  }
  // Two nested hooks: the window hands over its generator, and the generator hands over the
  // component before use. Both capture the fixture, so aut, pasta and tempoMs are read when the
  // hooks run, not when they are set.
  void Apontar(TfrmInutilizacaoNFCe& f) {
    f.OnCriarGerarNFCe = [this](GerarNFCe& g) {
      g.OnPrepararNFCe = [this](TNFCe& n) {
        n.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta));
        // Params is emptied between naming the new services table and loading it, so no entry from
        // an earlier table remains.
        n.Configuracoes().WebServices().Params().Clear();
        n.CarregarParamsServicos();
        n.Configuracoes().WebServices().SetTimeOut(tempoMs);
      };
    };
  }
  // Leaves edModelo alone, since the window fills it from its kind; a test wanting another model
  // sets it afterwards.
  static void Preenche(TfrmInutilizacaoNFCe& f, const char* ano, const char* serie, const char* ini, const char* fim,
                       const char* just) {
    f.edAno->setText(QString::fromUtf8(ano));
    f.edSerie->setText(QString::fromUtf8(serie));
    f.edNroInicial->setText(QString::fromUtf8(ini));
    f.edNroFinal->setText(QString::fromUtf8(fim));
    f.edJustificativa->setText(QString::fromUtf8(just));
  }
  static nlohmann::json Inut(int cStat, const std::string& motivo, int ini, int fim) {
    return teste::AutoridadeNFe::Responder(
        teste::kInutilizacao, teste::RetInutNFe(cStat, motivo, "12345678000195", ini, fim, "135260000000009"));
  }
  // Messages pile up across clicks, so a test clears them before the next click it counts.
  GravadorMensagens msgs;
};

// Rows before the last also break a later rule, which proves the order: the blank year comes with
// the range 10 to 9, yet only the year is told. In the last row "   cliente desist   " is 20
// characters raw but 14 trimmed, so padding doesn't help reach 15.
TEST_F(JanelaInutilizacao, TheSevenChecksInTheirOrder) {
  const char* just = "Numeracao pulada por falha";
  struct Caso {
    const char* nome;
    const char* ano;
    const char* modelo;
    const char* serie;
    const char* ini;
    const char* fim;
    const char* just;
    const char* mensagem;
    const char* campo;
  } casos[] = {
      {"year", "  ", "65", "1", "10", "9", just, "Preencha o ano!", "edAno"},
      {"model", "2026", "", "1", "10", "9", just, "Preencha o modelo!", "edModelo"},
      {"series", "2026", "65", "", "10", "9", just, "Preencha a série!", "edSerie"},
      {"first", "2026", "65", "1", "", "9", "", "Preencha o número inicial!", "edNroInicial"},
      {"last", "2026", "65", "1", "10", "", "", "Preencha o número final!", "edNroFinal"},
      {"10 and 9", "2026", "65", "1", "10", "9", "", "O número final não pode ser menor que o núemro inicial!",
       "edNroFinal"},
      {"14 characters padded", "2026", "65", "1", "10", "10", "   cliente desist   ",
       "A justificativa deve ter ao menos 15 caracteres!", "edJustificativa"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    msgs.mensagens.clear();
    TfrmInutilizacaoNFCe f(nullptr, QStringLiteral("NFCE"));
    f.show();
    Preenche(f, c.ano, c.serie, c.ini, c.fim, c.just);
    // Set by code because the field is read-only to the user; setText still works on it.
    f.edModelo->setText(QString::fromUtf8(c.modelo));
    f.btConfirmar->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(msgs.mensagens[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
    // Asserted first, because the next line dereferences the pointer.
    ASSERT_TRUE(f.focusWidget());
    EXPECT_EQ(f.focusWidget()->objectName(), QLatin1String(c.campo));
    EXPECT_TRUE(f.isVisible());
  }
  // Without the widgets: 10 and 10 pass.
  EXPECT_FALSE(RecusaInutilizacao({"2026", "65", "1", "10", "10", "Numeracao pulada por falha"}));
}

TEST_F(JanelaInutilizacao, EachKindShowsItsModelAndTheCompanysSeries) {
  // Stored before the windows are built, with different numbers so that swapped series would show.
  tdb.Exec("update empresas set serie_nfce = 4, serie_nfe = 3 where emp_001 = 1");
  TfrmInutilizacaoNFCe nfce(nullptr, QStringLiteral("NFCE"));
  EXPECT_EQ(nfce.windowTitle(), QStringLiteral("Inutilizacao de NFe / NFCe"));
  EXPECT_EQ(nfce.edModelo->text(), QStringLiteral("65"));
  EXPECT_EQ(nfce.edSerie->text(), QStringLiteral("4"));
  EXPECT_EQ(nfce.edAno->text(), QString::number(QDate::currentDate().year()));
  EXPECT_TRUE(nfce.edModelo->isReadOnly());
  TfrmInutilizacaoNFCe nfe(nullptr, QStringLiteral("NFE"));
  EXPECT_EQ(nfe.edModelo->text(), QStringLiteral("55"));
  EXPECT_EQ(nfe.edSerie->text(), QStringLiteral("3"));
}

TEST_F(JanelaInutilizacao, TheAuthorityVoidsTheRangeOrItsRefusalIsShown) {
  // 10 to 10 taken: the window closes.
  Iniciar({Inut(102, "Inutilizacao de numero homologado", 10, 10)});
  {
    // Scoped so this window is gone before its authority is replaced below.
    TfrmInutilizacaoNFCe f(nullptr, QStringLiteral("NFCE"));
    Apontar(f);
    f.show();
    Preenche(f, "2026", "1", "10", "10", "Numeracao pulada por falha");
    f.btConfirmar->click();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Inutilização efetuada com sucesso!")});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const auto reqs = aut->Requisicoes(teste::kInutilizacao);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_NE(reqs[0].corpo.find("<nNFIni>10</nNFIni><nNFFin>10</nNFFin>"), std::string::npos);
    EXPECT_NE(reqs[0].corpo.find("<xJust>Numeracao pulada por falha</xJust>"), std::string::npos);
  }
  // Refused: the warning with the authority's code and reason; the window stays.
  msgs.mensagens.clear();
  Iniciar({Inut(563, "Rejeicao: Ja existe pedido de inutilizacao com a mesma faixa", 10, 12)});
  TfrmInutilizacaoNFCe f(nullptr, QStringLiteral("NFCE"));
  Apontar(f);
  f.show();
  Preenche(f, "2026", "1", "10", "12", "Numeracao pulada por falha");
  f.btConfirmar->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            QStringLiteral("Erro ao inutilizar! Código erro NFe: 563\r\nRejeicao: Ja existe pedido de inutilizacao "
                           "com a mesma faixa"));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_TRUE(f.isVisible());
  // A number past what converts is told as an error, and nothing is sent.
  msgs.mensagens.clear();
  // Eleven digits, above the 32-bit maximum of 2147483647, but not below 10, so the range check
  // doesn't catch it first.
  f.edNroFinal->setText(QStringLiteral("99999999999"));
  f.btConfirmar->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(QStringLiteral("Erro ao inutilizar NFe! Detalhes do erro:\r\n")));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  // Still the one request of the refused range 10 to 12.
  EXPECT_EQ(aut->Requisicoes(teste::kInutilizacao).size(), 1u);
}

}  // namespace
