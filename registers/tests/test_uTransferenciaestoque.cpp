// The stock transfer: the checks of "Inserir item" in their order, the receipt at
// 48 columns and without a width, the paired movement rows of a transfer in one
// transaction, and the window from authorisation to the history.
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>

#include "BaseRegistros.h"
#include "EstacaoConcorrente.h"
#include "Transacao.h"
#include "uConsultaSQL.h"
#include "uTransferenciaestoque.h"
#include "uVisualizaRelatorioTexto.h"

namespace {

// Builds a balance row of kind "M", a product, with a unit cost of 2 unless the test gives
// another.
TItemEstoque TrfItem(int id, const char* codigo, double saldo, double custo = 2) {
  TItemEstoque i;
  i.id_material = id;
  i.codigo_material = QString::fromUtf8(codigo);
  i.descricao_material = QStringLiteral("ITEM %1").arg(id);
  i.quantidade = saldo;
  i.preco = custo;
  i.tipo = QStringLiteral("M");
  return i;
}

// A refused case starts from a valid entry and is then spoilt. Many cases also spoil something
// that a later check looks at, so the expected message proves which check comes first: "no kind"
// clears the origin too and still has to report the kind.
TEST(RegrasTransferencia, TheInsertChecksRunInOrder) {
  const TSetorEstoque cozinha{2, QStringLiteral("COZINHA")}, bar{3, QStringLiteral("BAR")};
  // Returns a fresh, acceptable request on each call, so one case cannot leak into the next. It
  // asks for 5 out of a balance of 5, and types "cp" for an item stored as "CP".
  auto valida = [&] {
    TInsercaoTransferencia i;
    i.tipo = QStringLiteral("M");
    i.origem = cozinha;
    i.destino = bar;
    i.quantidade = 5;
    i.codigo = QStringLiteral("cp");
    i.encontrados = {TrfItem(1, "CP", 5)};
    return i;
  };
  // A line of kind "C" with an id unlike the product's, so what gets refused is the kind and not a
  // repeated item.
  TLinhaTransferencia ingrediente;
  ingrediente.tipo_material = QStringLiteral("C");
  ingrediente.id_produto = 9;
  // Same kind and same id as TrfItem(1), which makes it the duplicate.
  TLinhaTransferencia mesmo;
  mesmo.tipo_material = QStringLiteral("M");
  mesmo.id_produto = 1;
  // A case names a change to the valid entry, the lines already in the list and the message
  // expected.
  struct Caso {
    const char* nome;
    std::function<void(TInsercaoTransferencia&)> muda;
    std::vector<TLinhaTransferencia> lista;
    const char* mensagem;  // nullptr: accepted
  } casos[] = {
      {"the whole balance", [](auto&) {}, {}, nullptr},
      {"no kind", [](auto& i) { i.tipo.clear(); i.origem.reset(); }, {}, "CAMPO PRODUTO OU INGREDIENTE NÃO PODE SER VAZIO"},
      {"no origin", [](auto& i) { i.origem.reset(); i.destino.reset(); }, {}, "POR FAVOR PREENCHER O CAMPO SETOR ORIGEM!"},
      {"no destination", [](auto& i) { i.destino.reset(); i.quantidade = 0; }, {},
       "POR FAVOR PREENCHER O CAMPO SETOR DESTINO!"},
      {"no quantity", [](auto& i) { i.quantidade = 0; i.codigo = " "; }, {}, "QUANTIDADE INVÁLIDA!"},
      {"no code", [&](auto& i) { i.codigo = " "; i.destino = cozinha; }, {},
       "PRODUTO NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO!"},
      {"same sectors", [&](auto& i) { i.destino = cozinha; i.encontrados.clear(); }, {},
       "O SETOR ORIGEM NÃO PODE SER O MESMO DO SETOR DESTINO, POR FAVOR VERIFIQUE OS SETORES"},
      {"no balance row in the origin", [](auto& i) { i.encontrados.clear(); }, {}, "PRODUTO NÃO ENCONTRADO!"},
      {"one unit more than the balance", [](auto& i) { i.quantidade = 6; }, {ingrediente},
       "A QUANTIDADE A SER TRANSFERIDA É MAIOR QUE O ESTOQUE ATUAL DO PRODUTO!"},
      {"an ingredient in the list", [](auto&) {}, {ingrediente},
       "O TIPO DE PRODUTO QUE VOCÊ ESTA TENTANDO INSERIR, É DIFERENTE DOS PRODUTOS JÁ SELECIONADAS PARA "
       "TRANSFERÊNCIA\r\nSÓ É POSSÍVEL INSERIR UM TIPO DE MATERIAL POR TRANSFERÊNCIA!"},
      {"already in the list", [](auto&) {}, {mesmo}, "ESSE PRODUTO JÁ FOI TRANSFERIDO, POR FAVOR INSIRA OUTRO PRODUTO!"},
  };
  for (const Caso& c : casos) {
    TInsercaoTransferencia i = valida();
    c.muda(i);
    // The result holds a value when the item is refused, so an empty one means it was accepted.
    const auto r = VerificaItemTransferencia(i, c.lista);
    if (!c.mensagem) {
      EXPECT_FALSE(r) << c.nome;
      continue;
    }
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
  }
  // The line takes the stored code "CP" and not the typed "cp". The total is 5 units at a cost of
  // 2, which makes 10.
  const TLinhaTransferencia l = LinhaTransferencia(valida());
  EXPECT_EQ(l.codigo, "CP");
  EXPECT_EQ(l.id_estoque_origem, 2);
  EXPECT_EQ(l.estoque_destino, "BAR");
  EXPECT_DOUBLE_EQ(l.valor_total_produto, 10);
  // The code filter ignores case and blanks; an empty code lists everything.
  const std::vector<TItemEstoque> itens{TrfItem(1, "CP", 1), TrfItem(2, "cp2", 1), TrfItem(3, "Cp", 1)};
  // " cP " is compared as a whole code, so it finds "CP" and "Cp" but not "cp2", which merely
  // begins with it.
  EXPECT_EQ(FiltraCodigoItem(itens, " cP ").size(), 2u);
  EXPECT_EQ(FiltraCodigoItem(itens, "").size(), 3u);
}

// At 48 columns the quantity takes the last 11, right-aligned, which leaves 37 for the
// description. The heading is split differently: "ITEM" is padded to 38 and followed by the 10
// letters of "QUANTIDADE".
TEST(RegrasTransferencia, TheReceiptAt48ColumnsAndWithoutAWidth) {
  TLinhaTransferencia a, b;
  a.descricao = QStringLiteral("CERVEJA PILSEN");
  a.qtd_estoque_transferido = 12;
  b.descricao = QStringLiteral("CARNE MOIDA DE PRIMEIRA PARA HAMBURGUER ARTESANAL");  // longer than 37
  b.qtd_estoque_transferido = 1.5;
  // The 12 seconds are there to show that the receipt prints hours and minutes alone, 14:35.
  const QDateTime data(QDate(2026, 12, 17), QTime(14, 35, 12));
  // The destination's name contains a printer tag. The expected text wraps its "<" in
  // ignorar_tags, so the name is printed as text and does not cut the paper in the middle of the
  // receipt.
  const QString recibo = ReciboTransferencia(QStringLiteral("COZINHA"), QStringLiteral("BAR <corte_total>"),
                                             QStringLiteral("ANA"), data, {a, b}, 48);
  const QString esperado = QStringLiteral(
      "</zera></linha_simples>\r\n"
      "</ce>TRANSFERÊNCIA DE ESTOQUE\r\n"
      "</linha_simples>\r\n"
      "</ae>ORIGEM: COZINHA\r\n"
      "DESTINO: BAR <ignorar_tags><</ignorar_tags>corte_total>\r\n"
      "RESPONSÁVEL: ANA\r\n"
      "DATA: 17/12/2026 14:35\r\n"
      "</linha_simples>\r\n"
      "ITEM                                  QUANTIDADE\r\n"
      "</linha_simples>\r\n"
      "CERVEJA PILSEN                            12,000\r\n"
      "CARNE MOIDA DE PRIMEIRA PARA HAMBURGU      1,500\r\n"
      "\r\n\r\n\r\n\r\n\r\n\r\n"
      "</linha_simples>                 ASSINATURA </corte_total>");
  EXPECT_EQ(recibo, esperado);
  // Piece 8 of the split text is the heading with ITEM and QUANTIDADE, the ninth line counted from
  // zero.
  EXPECT_EQ(recibo.split("\r\n")[8].size(), 48);

  const QString sem = ReciboTransferencia(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("ANA"), data, {a}, 0);
  // With a width of 0 there is no room left for the description, so it vanishes, and the two
  // headings stand side by side. The quantity keeps its 11 columns: five blanks and "12,000".
  EXPECT_TRUE(sem.contains("\r\nITEMQUANTIDADE\r\n</linha_simples>\r\n     12,000\r\n\r\n"));
}

// Stock for the tests: sector 2 holds 10 of CERVEJA, 4 of REFRI, 1 COMBO and 8 of the ingredient
// MALTE, while sector 3 starts with 1 REFRI. The expected balances below are worked out from these
// numbers.
class Transferencia : public BaseRegistros {
 protected:
  void SetUp() override {
    // Runs first because the rows below refer to a unit, a category and sectors that are not
    // inserted here.
    BaseRegistros::SetUp();
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, mat_012,"
        " sit_001, utiliza_combo) values"
        " (1, 1, 'CERVEJA', 'CE', 1, 1, 2, 9, 4, 4, false),"
        " (2, 1, 'REFRI', 'RE', 1, 1, 2, 5, 2.5, 4, false),"
        " (3, 1, 'COMBO', 'CB', 1, 1, 2, 30, 10, 4, true);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values"
        " (1, 2, 1, 10), (2, 2, 1, 4), (3, 2, 1, 1), (2, 3, 1, 1);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor, codigo_ref)"
        " values (7, 1, 'MALTE', 3, 1, 2, 'MT');"
        "insert into setor_estoque_composicao (id_composicao, id_setor, id_empresa, quantidade) values (7, 2, 1, 8);");
  }
  // Puts the product balances of company 1 into one string of id/sector/quantity, so a single
  // comparison also catches a row that appeared or vanished. Ingredients live in another table and
  // are not included.
  QString Saldos() {
    return Linhas("select id_material, id_setor, quantidade from setor_estoque_material where id_empresa = 1"
                  " order by id_material, id_setor");
  }
  // Fills in the item, its kind, the two sectors and the quantity. Texts and costs keep their
  // defaults.
  static TLinhaTransferencia LinhaTrf(int item, const QString& tipo, int origem, int destino, double q) {
    TLinhaTransferencia l;
    l.id_produto = item;
    l.tipo_material = tipo;
    l.id_estoque_origem = origem;
    l.id_estoque_destino = destino;
    l.qtd_estoque_transferido = q;
    return l;
  }
};

TEST_F(Transferencia, EachItemLeavesTheOriginAndEntersTheDestinationOrNothingMoves) {
  const QDateTime data(QDate(2026, 12, 17), QTime(9, 30, 5));
  GravaTransferencia(db, 1, 6, {LinhaTrf(1, "M", 2, 3, 4), LinhaTrf(2, "M", 2, 3, 4)}, data);
  // One item gives two rows: an exit "S" from sector 2 that names sector 3 as its destination,
  // then an entry "E" in sector 3 without one. The -1 is what coalesce puts in place of null.
  EXPECT_EQ(Linhas("select id_material, tipo_movimento, quantidade, id_setor, coalesce(id_setor_destino, -1),"
                   " id_usuario, to_char(data, 'DD/MM/YYYY HH24:MI:SS'), coalesce(id_fornecedor, -1)"
                   " from movimentoestoque order by id_movimentoestoque"),
            "1/S/4.0000/2/3/6/17/12/2026 09:30:05/-1;1/E/4.0000/3/-1/6/17/12/2026 09:30:05/-1;"
            "2/S/4.0000/2/3/6/17/12/2026 09:30:05/-1;2/E/4.0000/3/-1/6/17/12/2026 09:30:05/-1");
  // CERVEJA goes from 10 to 6 and gets a new row of 4 in sector 3. REFRI goes from 4 to 0, a row
  // that stays, and its 1 in sector 3 becomes 5.
  EXPECT_EQ(Saldos(), "1/2/6.0000;1/3/4.0000;2/2/0.0000;2/3/5.0000;3/2/1.0000");

  // Kind "C" moves the ingredient table instead: 8 less 2.5 leaves 5.5, and a row of 2.5 is
  // created in sector 3.
  GravaTransferencia(db, 1, 6, {LinhaTrf(7, "C", 2, 3, 2.5)}, data);
  EXPECT_EQ(Linhas("select id_composicao, id_setor, quantidade from setor_estoque_composicao order by id_setor"),
            "7/2/5.5000;7/3/2.5000");

  // The second item's destination does not exist: the first item's exit and entry
  // are taken back with it.
  const QString antes = Saldos();
  // Sector 3 holds 5 REFRI by now, so taking 1 is covered and it is the unknown sector 99 that
  // fails. This arrives as an exception, whereas a lack of balance is returned as a text.
  EXPECT_THROW(GravaTransferencia(db, 1, 6, {LinhaTrf(1, "M", 2, 3, 1), LinhaTrf(2, "M", 3, 99, 1)}, data), EDatabaseError);
  EXPECT_EQ(Saldos(), antes);
  // The four rows are those of the first call. The ingredient transfer added none to this table.
  EXPECT_EQ(Linha("select count(*) from movimentoestoque"), "4");
}

// Two stations each transfer the whole balance of one product at the same
// moment: the second waits on the first's lock and then finds the origin empty.
TEST_F(Transferencia, TwoStationsNeverTakeTheOriginBelowZero) {
  const QDateTime data(QDate(2026, 12, 17), QTime(9, 30, 5));
  // The full balance of 10, so whichever station comes second finds nothing left.
  const std::vector<TLinhaTransferencia> tudo{LinhaTrf(1, "M", 2, 3, 10)};
  // A text that cannot pass for the refusal, so the test fails if the second station never ran.
  QString recusa_b = QStringLiteral("<não rodou>");
  bool esperou = false;
  {
    // The outer transaction keeps the first station's work uncommitted after GravaTransferencia
    // has returned. The second station therefore meets its lock, and a.Commit() in the callback is
    // what lets it go on.
    TransacaoBanco a(db);
    // An empty text means the transfer was made.
    ASSERT_EQ(GravaTransferencia(db, 1, 6, tudo, data), QString());
    const std::string erro = RodaSegundaEstacao(
        tdb, [&](QSqlDatabase b) { recusa_b = GravaTransferencia(b, 1, 7, tudo, data); }, [&] { a.Commit(); },
        esperou);
    EXPECT_EQ(erro, "");
  }
  // Without this check the test would also pass if the two stations had simply run one after the
  // other.
  EXPECT_TRUE(esperou);
  EXPECT_TRUE(recusa_b.startsWith("A QUANTIDADE A SER TRANSFERIDA É MAIOR QUE O ESTOQUE ATUAL DO PRODUTO!"))
      << recusa_b.toStdString();
  // CERVEJA moved once, from 10 to 0 and from nothing to 10. The two movement rows checked next
  // are that one exit and its entry.
  EXPECT_EQ(Saldos(), "1/2/0.0000;1/3/10.0000;2/2/4.0000;2/3/1.0000;3/2/1.0000");
  EXPECT_EQ(Linha("select count(*) from movimentoestoque"), "2");

  // One after the other, from a list read before: the same refusal, and two
  // lines of one product count together against its balance.
  const QString antes = Saldos();
  EXPECT_FALSE(GravaTransferencia(db, 1, 6, tudo, data).isEmpty());
  // Either line alone would fit into the 4 in stock, but together they ask for 6. They go to
  // different sectors, so the sum is taken at the origin.
  EXPECT_FALSE(GravaTransferencia(db, 1, 6, {LinhaTrf(2, "M", 2, 3, 3), LinhaTrf(2, "M", 2, 1, 3)}, data).isEmpty());
  // Ingredients are held to their balance as well: 8.5 is asked for and 8 are there.
  EXPECT_FALSE(GravaTransferencia(db, 1, 6, {LinhaTrf(7, "C", 2, 3, 8.5)}, data).isEmpty());
  EXPECT_EQ(Saldos(), antes);
  EXPECT_EQ(Linha("select count(*) from movimentoestoque"), "2");
}

TEST_F(Transferencia, TheWindowTransfersPrintsTheReceiptAndListsTheTransfer) {
  // Without a sign-in Cria gives back no window, so callers have to test the pointer.
  Autoriza("", "");
  EXPECT_EQ(TfrmTransferenciaestoque::Cria(nullptr), nullptr);
  Autoriza("ana", "ana1");
  auto frm = TfrmTransferenciaestoque::Cria(nullptr);
  ASSERT_TRUE(frm);
  frm->show();
  // The window works under the user who authorised it, and the receipt names that same person.
  EXPECT_EQ(frm->id_usuario, 5);
  EXPECT_EQ(frm->nome_usuario, "ANA");
  EXPECT_EQ(frm->numero_colunas_impressora, 48);  // no printer profile
  EXPECT_FALSE(frm->btConfirmar->isEnabled());
  EXPECT_FALSE(frm->edCodProduto->isEnabled());
  EXPECT_EQ(frm->cbsetororigem->count(), 4);  // sectors 0 to 3; not the inactive one

  // Starts a transfer; until then the product field is disabled, as checked above.
  frm->btNovoClick();
  frm->cbsetororigem->setCurrentIndex(frm->cbsetororigem->findData(2));
  frm->cbsetordestino->setCurrentIndex(frm->cbsetordestino->findData(3));
  // Sector 2 has balances for three products, and the one marked utiliza_combo is left out.
  EXPECT_EQ(frm->cdsProdutos->rowCount(), 2);  // the combo is not transferred
  // Setting the text is enough: the description appears and the list narrows to the match, in
  // lower case too, before the field is left.
  frm->edCodProduto->setText("ce");
  EXPECT_EQ(frm->lblDescricao->text(), "CERVEJA");
  EXPECT_EQ(frm->cdsProdutos->rowCount(), 1);
  // One more than the 10 in stock. After the refusal just the quantity is corrected, so the code
  // has to survive the message.
  frm->edQuantidade->setValue(11);
  frm->btInserir->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8("A QUANTIDADE A SER TRANSFERIDA É MAIOR QUE O ESTOQUE ATUAL DO PRODUTO!"));
  EXPECT_EQ(msgs.mensagens.back().titulo, "ALERTA");
  frm->edQuantidade->setValue(10);
  frm->btInserir->click();
  EXPECT_TRUE(frm->btConfirmar->isEnabled());
  frm->edCodProduto->setText("RE");
  frm->edQuantidade->setValue(1.5);
  frm->btInserir->click();
  ASSERT_EQ(frm->transferencia.size(), 2u);
  // The total is 1.5 units at a cost of 2.5, shown with a decimal comma.
  EXPECT_EQ(frm->cdsTransferencia->item(1, 5)->text(), "3,75");

  // An ingredient cannot join the products.
  frm->rbIngredientes->setChecked(true);
  frm->edCodProduto->setText("MT");
  frm->edQuantidade->setValue(1);
  frm->btInserir->click();
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith("O TIPO DE PRODUTO QUE VOCÊ ESTA TENTANDO INSERIR"));
  frm->rbProdutos->setChecked(true);

  // Midnight counts as a time that was not filled in, so nothing may be recorded yet.
  frm->dtTime->setTime(QTime(0, 0));
  frm->btConfirmar->click();
  EXPECT_EQ(msgs.mensagens.back().texto,
            QString::fromUtf8("O CAMPO HORARIO NÃO PODE SER VAZIO,POR FAVOR PREENCHA O HORÁRIO DA TRANSFERÊNCIA"));
  EXPECT_EQ(Linha("select count(*) from movimentoestoque"), "0");

  frm->dtpData->setDate(QDate(2026, 12, 17));
  frm->dtTime->setTime(QTime(16, 5));
  QString recibo, impressora;
  // Takes the receipt and the printer's name from the preview, then cancels it. Cancelling there
  // does not undo the transfer: the success message and the moved balances are checked below.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& v = dynamic_cast<TfrmVisualizaRelatorioTexto&>(d);
    recibo = v.str_impressao;
    impressora = v.impressora;
    v.btCancelar->click();
  });
  frm->btConfirmar->click();
  EXPECT_EQ(impressora, "CAIXA");
  EXPECT_TRUE(recibo.contains("ORIGEM: COZINHA\r\nDESTINO: BAR\r\nRESPONSÁVEL: ANA\r\nDATA: 17/12/2026 16:05\r\n"));
  EXPECT_TRUE(recibo.contains("\r\nCERVEJA                                   10,000\r\n"
                              "REFRI                                      1,500\r\n"));
  EXPECT_EQ(msgs.mensagens.back().texto, "PRODUTOS TRANSFERIDOS COM SUCESSO!");
  // CERVEJA: 10 less 10, and 10 in sector 3. REFRI: 4 less 1.5 is 2.5, and 1 plus 1.5 is also 2.5.
  // The combo is untouched.
  EXPECT_EQ(Saldos(), "1/2/0.0000;1/3/10.0000;2/2/2.5000;2/3/2.5000;3/2/1.0000");
  EXPECT_TRUE(frm->transferencia.empty());
  EXPECT_TRUE(frm->btNovo->isEnabled());
  EXPECT_FALSE(frm->btConfirmar->isEnabled());

  // The history of the day from the kitchen: one transfer with its two items.
  frm->btPesquisar->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8("SETOR NÃO INFORMADO!"));
  frm->cbFiltroSetorOrigem->setCurrentIndex(frm->cbFiltroSetorOrigem->findData(2));
  frm->dtpFiltrodata->setDate(QDate(2026, 12, 17));
  frm->btPesquisar->click();
  ASSERT_EQ(frm->qrHistorico->rowCount(), 1);
  EXPECT_EQ(frm->qrHistorico->Valor(0, 1).toString() + " " + frm->qrHistorico->Valor(0, 2).toString() + " " +
                frm->qrHistorico->Valor(0, 3).toString() + ">" + frm->qrHistorico->Valor(0, 4).toString() + " " +
                frm->qrHistorico->Valor(0, 5).toString(),
            "17/12/2026 16:05:00 COZINHA>BAR ANA");
  ASSERT_EQ(frm->qrHistoricoItens->rowCount(), 2);
  EXPECT_EQ(frm->qrHistoricoItens->Valor(0, 0).toString() + " " + frm->qrHistoricoItens->Valor(1, 0).toString(), "CE RE");
  // The value of the first item is 10 units at its cost mat_012 of 4, not at the 9 in mat_008.
  EXPECT_DOUBLE_EQ(frm->qrHistoricoItens->Valor(0, 3).toDouble(), 40);
  // The next day has no transfers, which shows that the filter goes by date as well as by sector.
  frm->dtpFiltrodata->setDate(QDate(2026, 12, 18));
  frm->btPesquisar->click();
  EXPECT_EQ(frm->qrHistorico->rowCount(), 0);
}

// The queued answers stand for the user's reply to the next question: false keeps things as they
// are, true goes ahead.
TEST_F(Transferencia, CancellingAskBeforeDiscardingTheList) {
  Autoriza("ana", "ana1");
  auto frm = TfrmTransferenciaestoque::Cria(nullptr);
  ASSERT_TRUE(frm);
  frm->btNovoClick();
  frm->cbsetororigem->setCurrentIndex(frm->cbsetororigem->findData(2));
  frm->cbsetordestino->setCurrentIndex(frm->cbsetordestino->findData(3));
  frm->edCodProduto->setText("CE");
  frm->edQuantidade->setValue(1);
  frm->btInserir->click();
  ASSERT_EQ(frm->transferencia.size(), 1u);
  msgs.respostas.push_back(false);
  frm->btExcluirItemClick(0);
  EXPECT_EQ(frm->transferencia.size(), 1u);
  msgs.respostas.push_back(false);
  // Answering no keeps the lines, yet the window still leaves the editing state, so the two are
  // checked apart.
  frm->btCancelarTransferencia->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8("DESEJA DESCARTAR A TRANSFERÊNCIA DOS ITENS SELECIONADOS?"));
  EXPECT_EQ(frm->transferencia.size(), 1u);  // kept, but the window is idle again
  EXPECT_FALSE(frm->btInserir->isEnabled());
  EXPECT_TRUE(frm->btNovo->isEnabled());
  frm->btNovoClick();
  msgs.respostas.push_back(true);
  frm->btExcluirItemClick(0);
  EXPECT_TRUE(frm->transferencia.empty());
  // Enabled by hand because a click on a disabled button does nothing, and the check for an empty
  // list would not be reached.
  frm->btConfirmar->setEnabled(true);
  frm->btConfirmar->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8("NÃO EXISTE PRODUTOS A SEREM TRANSFERIDOS"));
  EXPECT_EQ(msgs.mensagens.back().titulo, "");
}

}  // namespace
