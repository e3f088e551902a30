// The window's late issue of an NFC-e through the local tax authority: a sale
// closed without a document gets its note; the authority's answers shown as
// the station's boxes; an NFC-e interrupted before its answer came back is sent
// again with its number and code, so the authority holds one document.
#include <gtest/gtest.h>

#include <QPushButton>

#include "GravadorMensagens.h"
#include "VendaNFCe.h"
#include "uReimprimirCancelarCupom.h"

namespace {

class JanelaCupomNFCe : public vendanfce::VendaNFCe {
 protected:
  void SetUp() override {
    VendaNFCe::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GravaConfigLogico(QStringLiteral("CKUTILIZANFE"), true);
    GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), true);
    SessaoAtual.iIDCaixa = 1;
  }

  // The sale closed in cash and card with no document.
  void FechaSemDocumento(int venda) {
    if (venda != 10) vendanfce::CriaVendaNFCe(tdb, venda);
    TDadosEncerramento d = vendanfce::DadosFechamentoNFCe(db, venda);
    d.documento = TDocumentoFiscal::Nenhum;
    ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
    tdb.Exec(QStringLiteral("update venda set ven_004 = localtimestamp where ven_001 = %1").arg(venda).toStdString());
  }
  // "Emitir Cupom" on the sale, answered Yes; the boxes shown after the question.
  std::vector<QString> Emite(TfrmReimpressaoCupom& f, int venda) {
    EXPECT_TRUE(f.SelecionaVenda(venda)) << venda;
    msgs.respostas.push_back(true);
    msgs.mensagens.clear();
    f.btEmitirCupom->click();
    std::vector<QString> t = msgs.Textos();
    EXPECT_FALSE(t.empty());
    if (t.empty()) return t;
    EXPECT_EQ(t.front(), QStringLiteral("Deseja Realmente Emitir NFC-e?"));
    t.erase(t.begin());
    return t;
  }
  QString Situacao(int venda) {
    return Um(QStringLiteral("select coalesce(tipofiscal, '-') || ' ' || coalesce(numero_cupom::text, '-') || ' ' ||"
                             " coalesce(length(ven_038), 0) from venda where ven_001 = %1")
                  .arg(venda));
  }

  GravadorMensagens msgs;
};

TEST_F(JanelaCupomNFCe, ASaleClosedWithoutADocumentGetsItsNFCeAndTheAuthoritysRefusalsAreShown) {
  FechaSemDocumento(10);
  TfrmReimpressaoCupom f(nullptr, QStringLiteral("C"), nullptr);
  f.show();
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000101")}}; };
  EXPECT_TRUE(Emite(f, 10).empty());
  EXPECT_FALSE(f.erro_nfce);
  EXPECT_EQ(Situacao(10), QStringLiteral("NFCE 1 44"));
  EXPECT_EQ(Um("select protocolo from venda_documento_fiscal where id_venda = 10"), QStringLiteral("135240000000101"));
  EXPECT_TRUE(f.Vendas().empty());

  // Another note holds the number at the authority: the duplicate's box.
  FechaSemDocumento(11);
  f.btPesquisar->click();
  aut.reset();
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{
        {Rejeitada(c, 539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso")},
        {},
        {teste::AutoridadeNFe::Responder(
            teste::kConsulta, teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", c))}};
  };
  EXPECT_EQ(Emite(f, 11), std::vector<QString>{QStringLiteral("NFC-e em Duplicidade!\r\n Favor tentar novamente.")});
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Erro);
  EXPECT_FALSE(f.erro_nfce);
  EXPECT_EQ(Situacao(11).section(QLatin1Char(' '), 2), QStringLiteral("0"));
  EXPECT_TRUE(Situacao(11).startsWith(QStringLiteral("- ")));

  // A rejection of the note itself: the error, and the window remembers it.
  aut.reset();
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 778, "Rejeição: Informado NCM inexistente")}};
  };
  const std::vector<QString> caixas = Emite(f, 11);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_TRUE(caixas[0].startsWith(QStringLiteral("Error: "))) << caixas[0].toStdString();
  EXPECT_TRUE(caixas[0].contains(QStringLiteral("NCM inexistente"))) << caixas[0].toStdString();
  EXPECT_TRUE(f.erro_nfce);
  EXPECT_EQ(Situacao(11).section(QLatin1Char(' '), 2), QStringLiteral("0"));
  EXPECT_TRUE(Situacao(11).startsWith(QStringLiteral("- ")));
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
}

TEST_F(JanelaCupomNFCe, AnInterruptedNFCeGoesAgainWithItsNumberAndCodeAndTheAuthorityHoldsOneDocument) {
  FechaSemDocumento(10);
  FechaSemDocumento(11);
  tempoMs = kTempoSemResposta;
  // The authority takes the note, but holds its answer past the time-out; the same note
  // sent again is a duplicate, and the query gives its protocol.
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{
        {Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida), Rejeitada(c, 204, "Rejeição: Duplicidade de NF-e")},
        {},
        {Consultada(c, "135240000000201")}};
  };
  TfrmReimpressaoCupom f(nullptr, QStringLiteral("I"), nullptr);
  f.show();
  std::vector<QString> caixas = Emite(f, 10);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_TRUE(caixas[0].startsWith(QStringLiteral("Error: A NFC-e 1 não teve resposta da SEFAZ"))) << caixas[0].toStdString();
  EXPECT_TRUE(f.erro_nfce);
  // Marked with its number and numeric code: still to be issued, and listed.
  const QString codigo = QString::number(std::stoi(chave.substr(35, 8)));
  EXPECT_EQ(Situacao(10), QStringLiteral("NFCE 1 %1").arg(codigo.size()));
  EXPECT_EQ(Um("select ven_038 from venda where ven_001 = 10"), codigo);
  ASSERT_TRUE(f.SelecionaVenda(10));
  ASSERT_EQ(ChavesEnviadas(), std::vector<std::string>{chave});
  tempoMs = kTempoUsual;

  // Pressed again: the note left in doubt is asked for by its key before
  // anything is sent, and the query gives its protocol.
  caixas = Emite(f, 10);
  EXPECT_TRUE(caixas.empty()) << caixas.front().toStdString();
  EXPECT_FALSE(f.erro_nfce);
  EXPECT_EQ(Um("select ven_038, numero_cupom from venda where ven_001 = 10"),
            QString::fromStdString(chave) + QStringLiteral(" 1"));
  EXPECT_EQ(Um("select protocolo from venda_documento_fiscal where id_venda = 10"), QStringLiteral("135240000000201"));
  std::vector<std::string> chaves = ChavesEnviadas();
  EXPECT_EQ(chaves, (std::vector<std::string>{chave}));
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));

  // Sale 11 interrupted the same way, its claim gone with the station that left
  // it (a road that keeps none): the pending note is still taken and sent as it is.
  const std::string chave10 = chave;
  aut.reset();
  caixas = Emite(f, 11);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_NE(chave, chave10);
  tdb.Exec("delete from encerramento_reserva");
  f.btPesquisar->click();
  caixas = Emite(f, 11);
  EXPECT_TRUE(caixas.empty()) << caixas.front().toStdString();
  EXPECT_EQ(Um("select ven_038, numero_cupom from venda where ven_001 = 11"),
            QString::fromStdString(chave) + QStringLiteral(" 2"));
  EXPECT_EQ(ChavesEnviadas(), (std::vector<std::string>{chave}));
  EXPECT_TRUE(f.Vendas().empty());
}

// The authority silent: the late note goes off line, and the window tells so
// with the cause, as the closings do.
TEST_F(JanelaCupomNFCe, ALateNoteIssuedOffLineIsToldWithItsCause) {
  FechaSemDocumento(10);
  GravaConfigLogico(QStringLiteral("CKNFCESUGERIRCONTINGENCIA"), true);
  tempoMs = kTempoSemResposta;
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida)}};
  };
  TfrmReimpressaoCupom f(nullptr, QStringLiteral("C"), nullptr);
  f.show();
  const std::vector<QString> t = Emite(f, 10);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(t[0].startsWith(QStringLiteral("SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h"
                                             "\r\nCausa: Falha na comunicação com a SEFAZ: O servidor 127.0.0.1 não"
                                             " respondeu no tempo esperado")))
      << t[0].toStdString();
  EXPECT_EQ(Um("select nfce_contingencia from venda where ven_001 = 10"), QStringLiteral("true"));
}

}  // namespace
