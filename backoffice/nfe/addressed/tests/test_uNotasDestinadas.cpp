// The addressed-NF-e list offscreen: opened from the import window and
// handing a stored XML back to it, the grid's texts, ticks and manifestation
// controls, and the buttons against the local tax authority.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "NotasDestinadasFixture.h"
#include "uControleNotaFiscalEntradaImportacao.h"
#include "uNotasDestinadas.h"

using namespace destinadas;
using Coluna = TModeloNotasDestinadas::Coluna;

namespace {

// One list window per test, built at first use on the module from Modulo(). The helpers read the
// model and send the grid's signals directly, so no test depends on pixels, scrolling or mouse
// events.
class ListaNotasDestinadas : public NotasDestinadasFixture {
 protected:
  // The window goes first because it works on the module and database of the base fixture, which
  // are taken down last. The null empties the manifestation window hook, so that nothing set in
  // one test reaches the next.
  void TearDown() override {
    frm.reset();
    DefineJanelaManifestacaoNFe(nullptr);
    NotasDestinadasFixture::TearDown();
  }
  // The first call creates and shows the window and later calls return the same one, so rows and
  // authority answers are prepared before it. It has to be shown: in Qt a child's isVisible()
  // stays false while its window is hidden, and the visibility checks would prove nothing.
  Tfrmnotasdestinadas& Lista() {
    if (!frm) {
      frm = std::make_unique<Tfrmnotasdestinadas>(nullptr, Modulo());
      frm->show();
    }
    return *frm;
  }
  static QString Celula(Tfrmnotasdestinadas& f, int linha, int coluna) {
    return f.qrNotasDestinadas->index(linha, coluna).data().toString();
  }
  // Emits the view's signal without a mouse event: the connected slots run, but the current row
  // does not move. A test that needs a current row sets it itself.
  static void Clica(Tfrmnotasdestinadas& f, int linha, int coluna) {
    emit f.grNotas->clicked(f.qrNotasDestinadas->index(linha, coluna));
  }
  // The tick as the model gives it under Qt::UserRole: 1 ticked, 0 not. An invalid index would
  // also read as 0.
  static int Marca(Tfrmnotasdestinadas& f, int linha) {
    return f.qrNotasDestinadas->index(linha, Coluna::cSelecionado).data(Qt::UserRole).toInt();
  }
  std::unique_ptr<Tfrmnotasdestinadas> frm;
};

TEST_F(ListaNotasDestinadas, TheImportWindowOpensItAndGetsTheStoredXmlBack) {
  const std::string k = Chave(4321);
  // The three numbers after the key are situacao_nf, situacao_conf and situacao_xml: here
  // authorised, confirmed and with its XML stored.
  const int id = Linha(k, 1, 1, 1, Nota(k).TextoAssinado(pasta.path().toStdString()));
  RegistraTelasNotasDestinadas();
  auto j = TfrmControleNotaFiscalEntradaImportacao::Cria(nullptr, 5);
  ASSERT_TRUE(j);
  j->show();
  ASSERT_TRUE(j->btManifesta->isEnabled());
  bool moduloAberto = false;
  // Queued before the click, because the click runs the dialog and comes back only when it has
  // closed. An ASSERT that fails in here leaves the lambda alone; the test goes on with the checks
  // after the click.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& f = dynamic_cast<Tfrmnotasdestinadas&>(d);
    EXPECT_EQ(f.windowTitle(), "Gestor de Notas Destinadas");
    // Kept in a flag because the static pointer is set only while the dialog lives; after the
    // click it must be null again.
    moduloAberto = Tdmnotasdestinadas::dmnotasdestinadas == &f.dm;
    // The list starts empty and closed.
    EXPECT_EQ(f.qrNotasDestinadas->rowCount(), 0);
    f.btFiltrar->click();
    ASSERT_EQ(f.qrNotasDestinadas->rowCount(), 1);
    EXPECT_EQ(f.Regras.Linhas[0].id_dfe, id);
    f.grNotas->setCurrentIndex(f.qrNotasDestinadas->index(0, Coluna::cEmitente));
    f.btImportarXML->click();
  });
  j->btManifesta->click();
  EXPECT_TRUE(moduloAberto);
  EXPECT_EQ(Tdmnotasdestinadas::dmnotasdestinadas, nullptr);
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmnotasdestinadas"});
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.Textos().front().toStdString();
  EXPECT_EQ(j->edArquivo->text().toStdString(), programa + "ImportacaoNfe/" + k + "-nfe.xml");
  EXPECT_EQ(j->edChave->text().toStdString(), k);
  EXPECT_EQ(j->edFornecedor->text(), "DISTRIBUIDORA DE BEBIDAS SA");
  ASSERT_EQ(j->grItens->rowCount(), 1);
}

TEST_F(ListaNotasDestinadas, ImportWithoutStoredXmlDoesNothing) {
  Linha(Chave(1), 1, 2, 0);
  Tfrmnotasdestinadas& f = Lista();
  f.btFiltrar->click();
  f.btImportarXML->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.CaminhoXMLImportacao.isEmpty());
  EXPECT_TRUE(msgs.mensagens.empty());
  // The module creates this folder when it asks for its import path, so its absence shows that the
  // import stopped before writing anything.
  EXPECT_FALSE(QFile::exists(pasta.path() + "/ImportacaoNfe"));
}

TEST_F(ListaNotasDestinadas, AStoredTextThatIsNoNoteIsToldByImportAndPrint) {
  // situacao_xml is 1 although the text is no note: the row passes for one with XML, and the
  // failure comes only when the text is loaded.
  Linha(Chave(2), 1, 2, 1, "<lixo/>");
  Tfrmnotasdestinadas& f = Lista();
  f.btFiltrar->click();
  f.btImportarXML->click();
  f.Retrato->trigger();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro");
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Erro Importando XML! \rMensagem: Não foi possível carregar o XML da Nota Eletrônica informada!");
  EXPECT_EQ(msgs.mensagens[1].texto,
            "Erro ao imprimir a NFe!\rMensagem: Não foi possível carregar o XML da Nota Eletrônica informada!");
  EXPECT_TRUE(f.isVisible());
  // The row is marked as holding no XML for the next filter.
  EXPECT_EQ(Texto("select situacao_xml from dfe"), "0");
}

TEST_F(ListaNotasDestinadas, GridTextsTicksAndManifestationControls) {
  Linha(Chave(7), 3, 0, 0, "", "CANCELADA SA", "2025-03-02");
  Linha(Chave(8), 1, 0, 0, "", "AUTORIZADA SA", "2025-03-01");
  Tfrmnotasdestinadas& f = Lista();
  f.btFiltrar->click();
  ASSERT_EQ(f.qrNotasDestinadas->rowCount(), 2);
  // The row order is not assumed. With exactly two rows asserted, the other one is 1 - cancelada.
  const int cancelada = f.Regras.Linhas[0].nome == "CANCELADA SA" ? 0 : 1, autorizada = 1 - cancelada;
  EXPECT_EQ(Celula(f, cancelada, Coluna::cStatusNota), "Cancelado");
  // "Não Possui" comes from the cancelled status; an authorised row with the same situacao_xml of
  // 0 would read "Não Baixado".
  EXPECT_EQ(Celula(f, cancelada, Coluna::cXMLBaixado), "Não Possui");
  // The row has no number of its own, so the text is the nine digits taken from the key, zeros
  // included.
  EXPECT_EQ(Celula(f, cancelada, Coluna::cNotaFiscal), "000000007");
  EXPECT_EQ(Celula(f, cancelada, Coluna::cSerie), "001");
  EXPECT_EQ(Celula(f, cancelada, Coluna::cValor), "127,50");
  EXPECT_EQ(Celula(f, cancelada, Coluna::cEmissao), "02/03/2025");
  EXPECT_EQ(Celula(f, autorizada, Coluna::cStatusManifesto), "Sem Manifestação");
  EXPECT_EQ(f.qrNotasDestinadas->headerData(Coluna::cValor, Qt::Horizontal).toString(), "Valor-R$");

  // "Todos": nothing ticks, and the manifestation controls are hidden.
  EXPECT_FALSE(f.opMani->isVisible());
  Clica(f, autorizada, 0);
  EXPECT_EQ(Marca(f, autorizada), 0);

  // The filter constants serve as combo indexes, so the order of the items must follow them.
  // Changing the index also filters again, with no click on btFiltrar.
  f.cbtipomanifestacao->setCurrentIndex(fmSemManifestacao);
  EXPECT_TRUE(f.opMani->isVisible());
  EXPECT_TRUE(f.btEnviar->isVisible());
  EXPECT_EQ(f.opMani->count(), 4);
  EXPECT_EQ(f.opMani->currentText(), "Ciência da Operação");
  ASSERT_EQ(f.qrNotasDestinadas->rowCount(), 2);
  // A click outside the first column leaves the tick alone, even on a row that may be ticked.
  Clica(f, autorizada, Coluna::cEmitente);
  EXPECT_EQ(Marca(f, autorizada), 0);
  Clica(f, autorizada, 0);
  Clica(f, cancelada, 0);
  EXPECT_EQ(Marca(f, autorizada), 1);
  EXPECT_EQ(Marca(f, cancelada), 0);
  Clica(f, autorizada, 0);
  EXPECT_EQ(Marca(f, autorizada), 0);

  f.cbtipomanifestacao->setCurrentIndex(fmCienciaOperacao);
  EXPECT_EQ(f.opMani->count(), 2);
  // Both rows still have situacao_conf 0, so the new filter leaves none.
  EXPECT_EQ(f.qrNotasDestinadas->rowCount(), 0);
  f.cbtipomanifestacao->setCurrentIndex(fmOperacaoConfirmada);
  EXPECT_FALSE(f.opMani->isVisible());
  EXPECT_FALSE(f.btEnviar->isVisible());
}

TEST_F(ListaNotasDestinadas, SendManifestsTheTickedRowsAndRefilters) {
  const std::string k1 = Chave(11), k2 = Chave(12);
  Linha(k1);
  Linha(k2);
  Linha(Chave(13));
  // One answer for one request: the lot has its own code, 128, and each key its own result. The
  // 135 is what EventoManifestacaoRegistrado counts as held, so both rows change status.
  Autoridade({.eventoAN = {teste::AutoridadeNFe::Responder(
                  teste::kEventoAN,
                  teste::RetEnvEvento(128, "Lote de evento processado",
                                      teste::RetEvento(k1, "210210", 1, 135, "Evento registrado", "891250000000021") +
                                          teste::RetEvento(k2, "210210", 1, 135, "Evento registrado",
                                                           "891250000000022")))}});
  Tfrmnotasdestinadas& f = Lista();
  f.cbtipomanifestacao->setCurrentIndex(fmSemManifestacao);
  ASSERT_EQ(f.qrNotasDestinadas->rowCount(), 3);
  // Rows are picked by key, whatever their order. Chave(13) stays unticked and must come through
  // the sending unchanged.
  for (int i = 0; i < 3; ++i)
    if (f.Regras.Linhas[i].chave.toStdString() != Chave(13)) Clica(f, i, 0);
  // No item is chosen, so the one sent is the first of the list, "Ciência da Operação"; that is
  // why the rows turn up under fmCienciaOperacao below.
  f.btEnviar->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].texto, "128 - Lote de evento processado");
  // Two ticked rows, one request: the events travel together.
  EXPECT_EQ(aut->Requisicoes(teste::kEventoAN).size(), 1u);
  // Refiltered: the two manifested rows left "Sem Manifestação".
  ASSERT_EQ(f.qrNotasDestinadas->rowCount(), 1);
  EXPECT_EQ(f.Regras.Linhas[0].chave.toStdString(), Chave(13));
  f.cbtipomanifestacao->setCurrentIndex(fmCienciaOperacao);
  EXPECT_EQ(f.qrNotasDestinadas->rowCount(), 2);

}

TEST_F(ListaNotasDestinadas, SynchroniseShowsItsStatusAndTheNewRows) {
  // The first answer brings one summary and the second none, both with the same NSU, which ends
  // the walk.
  Distribuicao({Dist(138, "000000000000001", {ResNFe("000000000000001", Chave(31))}),
                Dist(137, "000000000000001")});
  Tfrmnotasdestinadas& f = Lista();
  f.btSincronizar->click();
  EXPECT_EQ(f.lbsinc->text(), "Sincronização concluida...");
  // The new row is there without a click on btFiltrar: the synchronisation filters the list when
  // it ends.
  ASSERT_EQ(f.qrNotasDestinadas->rowCount(), 1);
  // A stored number is shown as it is, "31"; the padded form "000000031" would mean that the
  // number column was left at 0.
  EXPECT_EQ(Celula(f, 0, Coluna::cNotaFiscal), "31");
  EXPECT_TRUE(msgs.mensagens.empty());
}

}  // namespace
