// The outgoing note's header editor and its three dialogs offscreen on
// PostgreSQL: a new note's defaults, the required customer, the CFOP by purpose,
// the CFOPs that need referenced documents, an authorised note read-only, the
// instalment and payment proposals and limits, the referenced document and card
// payment checks, the removal of an item, and a save refused when another
// station sent the note meanwhile.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "NotaSaidaFixture.h"
#include "uBuscaRegistro.h"
#include "uConfiguracao.h"
#include "uDetalheNotaSaida.h"
#include "uDetalheNotaSaidaDocReferenciado.h"
#include "uDetalheNotaSaidaDuplicata.h"
#include "uDetalheNotaSaidaItem.h"
#include "uDetalheNotaSaidaPagamentos.h"
#include "uRegrasNotaSaidaItem.h"
#include "uNotaSaidaTotais.h"

namespace {

// Note 1, which the base fixture supplies, is what Editor() opens unless told otherwise. The
// helpers drive the screen as a user would: Digita() types and leaves a field, Valor() reads the
// record behind the widgets, and Coluna() and Aba() read a grid's column and the current page.
class DetalheNotaSaida : public NotaSaidaFixture {
 protected:
  void SetUp() override {
    NotaSaidaFixture::SetUp();
    // The base SetUp has to run first, since these rows hang on its note 1 and company 1. The
    // three lines are worth 60 + 20 + 20 = 100, the total then put on the header, and their ICMS
    // is 10.80 + 3.60 + 3.60 = 18.00; the totals expected further down start from these two sums.
    // The payment forms are cash, an integrated card without the acquirer's CNPJ, one with it, a
    // refund form and an inactive form.
    tdb.Exec(
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, sit_001, utiliza_combo)"
        " values (10, 1, 'CERVEJA', 'CV', 1, 4, false), (11, 1, 'ÁGUA', 'AG', 1, 4, false);"
        "insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, quantidade, valor_unitario,"
        " valor_total, valor_icms) values (1, 1, 1, 10, 2, 30, 60, 10.80), (1, 1, 2, 11, 1, 20, 20, 3.60),"
        " (1, 1, 3, 10, 1, 20, 20, 3.60);"
        "update nota_saida set valor_total = 100 where id_nota_saida = 1;"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, tipo_integracao, cnpjcred, b_devolucao,"
        " sit_001) values (1, 1, 'DINHEIRO', 1, 2, null, false, 4),"
        " (2, 1, 'CRÉDITO TEF', 3, 1, null, false, 4),"
        " (3, 1, 'DÉBITO TEF', 4, 1, '12345678000199', false, 4),"
        " (4, 1, 'DEVOLUÇÃO', 1, 2, null, true, 4),"
        " (5, 1, 'CHEQUE ANTIGO', 2, 2, null, false, 3);");
  }
  // An id of 0 opens a new note instead of a stored one. The 5 is the user, found again in
  // id_usuario of a new note. The form has to be shown, because tests ask isVisible() to learn
  // whether it closed itself.
  std::unique_ptr<TfrmDetalheNotaSaida> Editor(int id = 1) {
    auto f = std::make_unique<TfrmDetalheNotaSaida>(nullptr, id, 5);
    f->show();
    return f;
  }
  static void Digita(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    // QLineEdit::setText() does not emit editingFinished, and the editor does its look-ups and
    // checks on that signal, so it is emitted by hand. Without it the text would change and
    // nothing else would follow.
    emit ed->editingFinished();
  }
  static QVariant Valor(TfrmDetalheNotaSaida& f, const char* campo) {
    // Taken from the record and not from the widget, so a test can tell a value the editor has
    // accepted from text that is merely on display, and a cleared field from an empty text.
    return f.qrCadastro->Value(QString::fromLatin1(campo));
  }
  static QStringList Coluna(QTableWidget* g, int c) {
    QStringList r;
    // QTableWidget::item() returns null for a cell that was never filled, so the column asked for
    // must have an item in each row. An empty grid gives an empty list.
    for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, c)->text();
    return r;
  }
  // The page is known by its object name, so the expected tab depends neither on the order of the
  // pages nor on their captions.
  static QString Aba(TfrmDetalheNotaSaida& f) { return f.pcNota->currentWidget()->objectName(); }
};

TEST_F(DetalheNotaSaida, ANewNoteTakesTheSettingsAndCannotBeSavedWithoutACustomer) {
  // The settings are written before the editor is built, because a new note takes its defaults as
  // it opens. The test then follows one note through a refused save, an unknown customer, a known
  // one and the save that stores it.
  GravaConfigTexto(QStringLiteral("EDNFECFOPSAIDAPADRAO"), QStringLiteral("5102"));
  GravaConfigTexto(QStringLiteral("EDNFEINFOCOMPLEMENTARPADRAO"), QStringLiteral("DOCUMENTO EMITIDO POR ME"));
  auto f = Editor(0);
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
  EXPECT_EQ(f->edNumero->text(), "101");
  EXPECT_EQ(f->edSerie->text(), "01");
  EXPECT_EQ(f->edModelo->text(), "NFE");
  EXPECT_EQ(f->edEmissao->date(), QDate::currentDate());
  EXPECT_EQ(f->cbFinalidade->currentText(), "Normal (Saída)");
  EXPECT_EQ(f->cbIndPres->currentText(), "Operação não presencial, outros");
  EXPECT_EQ(f->cbTipoPagamento->currentText(), "A Vista");
  EXPECT_EQ(f->cbModalidade->currentText(), "Por conta do destinatário/remetente");
  EXPECT_EQ(f->edQuantidadeVolumes->text(), "1");
  EXPECT_EQ(f->edCFOP->text(), "5102");
  EXPECT_EQ(f->edCFOPDescricao->text(), "Venda de mercadoria adquirida ou recebida de terceiros");
  EXPECT_EQ(f->mmInformacoes->toPlainText(), "DOCUMENTO EMITIDO POR ME");
  EXPECT_EQ(Valor(*f, "id_usuario").toInt(), 5);
  EXPECT_EQ(f->pcNota->currentIndex(), 0);

  f->btSalvar->click();
  // Textos() hands over the messages gathered since its last call, so each expected list is exact:
  // an extra message fails the test as much as a missing one. The refused save leaves the record
  // in insertion and the table with the fixture's single note.
  EXPECT_EQ(Textos(), std::vector<QString>{"O campo obrigatório Cliente não foi preenchido!"});
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
  EXPECT_EQ(Linhas("select count(*) from nota_saida"), "1");

  // An unknown customer is told and cleared; a known one fills the display.
  Digita(f->edCliente, QStringLiteral("99"));
  EXPECT_EQ(Textos(), std::vector<QString>{"Cliente não encontrado!"});
  EXPECT_TRUE(Valor(*f, "id_cliente").isNull());
  Digita(f->edCliente, QStringLiteral("2"));
  EXPECT_EQ(f->edNomeCliente->text(), "MARIA SOUZA");
  EXPECT_EQ(f->edEnderecoCliente->text(), "AV PAULISTA 1000 SAO PAULO");
  f->btSalvar->click();
  EXPECT_TRUE(Textos().empty());
  EXPECT_FALSE(f->isVisible());
  // The screen shows texts where the table keeps codes: series 01 is stored as 1, model NFE as 6,
  // the normal purpose as 0 and the presence indicator as 9. Linhas() joins the columns with a
  // slash, and id_nota_saida > 10 leaves out the fixture's note 1.
  EXPECT_EQ(Linhas("select numero, serie, modelo_especie, id_cliente, id_usuario, cfop, finalidade, indpres,"
                   " info_complementar, id_situacao from nota_saida where id_nota_saida > 10"),
            "101/1/6/2/5/5102/0/9/DOCUMENTO EMITIDO POR ME/0");
  // The save also leaves the number the note took on the company's row.
  EXPECT_EQ(Linhas("select numero_nfe from empresas"), "101");
}

// The cases run on the same stored note, so what one saves is still there for the next; that is
// why both fields are typed in each case, even with an empty text. Bill number and instalments go
// together: FAT-1 without an instalment and an instalment without a number are both refused. As a
// plate state EX passes and XX does not.
TEST_F(DetalheNotaSaida, ThePlateStateAndTheBillAreCheckedBeforeTheSave) {
  const struct {
    const char* uf;
    const char* fatura;
    bool duplicata;
    const char* mensagem;  // nullptr: saved
    const char* aba;       // where the refusal leaves the user
  } casos[] = {
      {"XX", "", false, "UF da placa do veículo de transporte inválida!", "tsTransportador"},
      {"EX", "", false, nullptr, nullptr},
      {"PE", "FAT-1", false, "Informe a(s) duplicatas (Faturamento)!", "tsFaturamento"},
      {"", "", true, "Informe o número da fatura (Faturamento)!", "tsFaturamento"},
      {"", "FAT-1", true, nullptr, nullptr},
  };
  for (const auto& c : casos) {
    // The instalment of the previous case is deleted first, so a case has either none or a single
    // one of 100, the note's whole total.
    tdb.Exec(std::string("delete from nota_saida_duplicata;") +
             (c.duplicata ? "insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata,"
                            " valor) values (1, 1, 1, 'A', 100);"
                          : ""));
    auto f = Editor();
    Digita(f->edPlacaUF, QString::fromLatin1(c.uf));
    Digita(f->edNumeroFatura, QString::fromLatin1(c.fatura));
    f->btSalvar->click();
    if (c.mensagem) {
      EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.uf << c.fatura;
      // A refusal also opens the page with the field at fault and keeps the record in edit, so the
      // user can correct it and save again.
      EXPECT_EQ(Aba(*f), c.aba);
      EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Editando);
    } else {
      EXPECT_TRUE(Textos().empty()) << c.uf << c.fatura;
      // An empty text is stored as null, which prints as '-' here: the second case gives EX/- and
      // the last one -/FAT-1.
      EXPECT_EQ(Linhas("select coalesce(transp_placa_uf, '-'), coalesce(numero_fatura, '-') from nota_saida"),
                QStringLiteral("%1/%2").arg(*c.uf ? c.uf : "-", *c.fatura ? c.fatura : "-"));
    }
  }
}

// The first digit of a CFOP gives its direction, 1 and 2 for entries, 5 and 6 for exits. Purposes
// 0, 3 and 7 refuse the entry codes tried here, while 8 takes 5102 and 1102 alike. The purpose has
// to be chosen before the code is typed, because the check runs when the CFOP field is left.
TEST_F(DetalheNotaSaida, TheCfopMustBeAnExitOneForTheExitPurposes) {
  const struct {
    int finalidade;
    const char* cfop;
    const char* mensagem;  // nullptr: taken
  } casos[] = {
      {0, "1102", "O CFOP informado não é de saída!"},
      {3, "1202", "O CFOP informado não é de saída!"},
      {7, "2102", "O CFOP informado não é de saída!"},
      {0, "6102", nullptr},
      {8, "5102", nullptr},
      {8, "1102", nullptr},
      {0, "9999", "CFOP não encontrada(o)!"},
      // A code that would change the statement is just a code that does not exist.
      {0, "5102' or '1'='1", "CFOP não encontrada(o)!"},
  };
  for (const auto& c : casos) {
    auto f = Editor();
    // The purpose is found by its stored value, not by its position in the list. The assertion
    // after it stops the test if the record did not take the choice, as the CFOP would then be
    // checked for another purpose.
    f->cbFinalidade->setCurrentIndex(f->cbFinalidade->findData(c.finalidade));
    ASSERT_EQ(Valor(*f, "finalidade").toInt(), c.finalidade);
    // QLineEdit cuts a text at its maximum length, so the limit is raised to let the 15-character
    // code of the last case reach the look-up whole.
    f->edCFOP->setMaxLength(40);
    Digita(f->edCFOP, QString::fromLatin1(c.cfop));
    if (c.mensagem) {
      EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.cfop;
      // A refused code is taken out of the record and its description emptied, so neither keeps
      // what the user has just been told is wrong.
      EXPECT_TRUE(Valor(*f, "cfop").isNull()) << c.cfop;
      EXPECT_TRUE(f->edCFOPDescricao->text().isEmpty()) << c.cfop;
    } else {
      EXPECT_TRUE(Textos().empty()) << c.cfop;
      EXPECT_EQ(Valor(*f, "cfop").toString(), QString::fromLatin1(c.cfop));
      EXPECT_FALSE(f->edCFOPDescricao->text().isEmpty()) << c.cfop;
    }
  }
  // The key of the returned note is typed only off a normal sale.
  auto f = Editor();
  // None of the loop's editors saved, so this one opens on the purpose still stored. Changing the
  // combo is enough to open the field for typing, with no save in between.
  EXPECT_TRUE(f->edChaveNFDevolvida->isReadOnly());
  f->cbFinalidade->setCurrentIndex(f->cbFinalidade->findData(3));
  EXPECT_FALSE(f->edChaveNFDevolvida->isReadOnly());
}

TEST_F(DetalheNotaSaida, CustomerCarrierAndCfopLookUpsOfferTheirRowsAndFillThePick) {
  // Customer 2 is made inactive and carrier 8 belongs to company 2, so both lists must come down
  // to a single row. A look-up that ignored either condition would offer more.
  tdb.Exec("update clientes set sit_001 = 3 where cli_001 = 2;"
           "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj,"
           " inscricao_estadual, tipo_pessoa, id_usuario_cadastro) values"
           " (7, 1, 'TRANSP', 'TRANSPORTES LTDA', '11222333000181', '99', 'J', 5),"
           " (8, 2, 'DE OUTRA', 'DE OUTRA EMPRESA', null, null, 'J', 5)");
  auto f = Editor();
  const struct {
    QPushButton* botao;
    const char* valor;
    QLineEdit *codigo, *descricao;
    const char* esperada;
    int linhas;  // 0: any
  } casos[] = {
      // Active customers and carriers of the company only.
      {f->btBuscaCliente, "1", f->edCliente, f->edNomeCliente, "JOSE DA SILVA", 1},
      {f->btBuscaTransportador, "7", f->edTransportador, f->edNomeTransportador, "TRANSP", 1},
      {f->btBuscaCFOP, "6102", f->edCFOP, f->edCFOPDescricao, "Venda de mercadoria adquirida ou recebida de terceiros",
       0},
  };
  for (const auto& c : casos) {
    // Starts at -1 so that a dialog that does not open fails both kinds of row check below, the
    // exact count and the "more than 0".
    int linhas = -1;
    // The look-up is modal, so what happens in it is queued before the click. The click returns
    // only after the handler has run, which keeps the locals captured by reference alive. A
    // valor_retorno with Tag set to 1, then accept(), stands for the user picking a row.
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
      linhas = busca.cxGrid1->model()->rowCount();
      busca.valor_retorno = QString::fromLatin1(c.valor);
      busca.Tag = 1;
      d.accept();
    });
    c.botao->click();
    EXPECT_TRUE(Textos().empty()) << c.valor;
    if (c.linhas)
      EXPECT_EQ(linhas, c.linhas) << c.valor;
    else
      EXPECT_GT(linhas, 0) << c.valor;
    EXPECT_EQ(c.codigo->text(), QString::fromLatin1(c.valor));
    EXPECT_EQ(c.descricao->text(), QString::fromUtf8(c.esperada)) << c.valor;
  }
  // The pick also brings the carrier's CNPJ and state registration, which have no look-up of their
  // own.
  EXPECT_EQ(f->edCnpjTransportador->text(), "11222333000181");
  EXPECT_EQ(f->edIETransportador->text(), "99");
  // A carrier of another company is not found by its id either.
  Digita(f->edTransportador, QStringLiteral("8"));
  EXPECT_EQ(Textos(), std::vector<QString>{"Transportador (fornecedor) não encontrado!"});
  EXPECT_TRUE(Valor(*f, "id_transportador").isNull());
  EXPECT_TRUE(f->edNomeTransportador->text().isEmpty());
}

TEST_F(DetalheNotaSaida, ACfopOfAReturnNeedsReferencedDocumentsBeforeTheSave) {
  // 5202, 6202 and 5411 are refused while the note has no referenced document. The fourth case
  // shows that one document is enough for 5202, the fifth that 5102 is saved without any.
  const struct {
    const char* cfop;
    bool documento;
    bool salva;
  } casos[] = {{"5202", false, false}, {"6202", false, false}, {"5411", false, false},
               {"5202", true, true},   {"5102", false, true}};
  for (const auto& c : casos) {
    // Each case starts from the same note: the fourth one saves 5202 and leaves a document, and
    // the fifth would prove nothing if it found that document still there.
    tdb.Exec(std::string("delete from nota_saida_doc_referenciado;") +
             (c.documento ? "insert into nota_saida_doc_referenciado (id_nota_saida, id_empresa, item, tipo_doc,"
                            " chave_nfe) values (1, 1, 1, 'NFE', repeat('3', 44));"
                          : "") +
             "update nota_saida set cfop = '5102', finalidade = 0");
    auto f = Editor();
    Digita(f->edCFOP, QString::fromLatin1(c.cfop));
    f->btSalvar->click();
    if (c.salva) {
      EXPECT_TRUE(Textos().empty()) << c.cfop;
      EXPECT_EQ(Linhas("select cfop from nota_saida where id_nota_saida = 1"), c.cfop);
    } else {
      EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("O CFOP %1 exige que seja informadas as chaves dos "
                                                              "documentos fiscais referenciados!")
                                                   .arg(QString::fromLatin1(c.cfop))});
      EXPECT_EQ(Aba(*f), "tsDocumentos") << c.cfop;
      EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Editando);
      // The check comes before anything is written, so the table still has the 5102 set at the
      // start of the case.
      EXPECT_EQ(Linhas("select cfop from nota_saida where id_nota_saida = 1"), "5102");
    }
  }
}

TEST_F(DetalheNotaSaida, AnAuthorisedNoteOpensReadOnly) {
  // The header gets a freight of 5 that is neither in its lines nor in its total of 100. Because
  // they disagree, a recalculation would show at once: the total would become 105 and the lines
  // would receive a share.
  tdb.Exec("update nota_saida set id_situacao = 11, valor_frete = 5, chave_autorizacao = repeat('2', 44),"
           " carta_correcao_sequencial = 1, carta_correcao = 'ONDE SE LÊ 10 LEIA-SE 12'");
  auto f = Editor();
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(Coluna(f->grItens, 2), (QStringList{"CERVEJA", "ÁGUA", "CERVEJA"}));
  EXPECT_EQ(f->edChave->text(), QString(44, u'2'));
  EXPECT_EQ(f->mmCartaCorrecao->toPlainText(), "ONDE SE LÊ 10 LEIA-SE 12");
  for (QPushButton* b : {f->btSalvar, f->btAdicionarItem, f->btAlterarItem, f->btRemoverItem,
                         f->btAdicionarDocumento, f->btAlterarDocumento, f->btRemoverDocumento,
                         f->btAdicionarDuplicata, f->btAlterarDuplicata, f->btRemoverDuplicata,
                         f->btBuscaCliente, f->btBuscaTransportador, f->btBuscaCFOP})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QLineEdit* e : {f->edNumero, f->edCliente, f->edCFOP, f->edValorFrete, f->edValorSeguro, f->edPlacaUF,
                       f->edTransportador, f->edNumeroFatura, f->edValorFreteTransporte})
    EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
  EXPECT_FALSE(f->cbFinalidade->isEnabled());
  EXPECT_TRUE(f->mmInformacoes->isReadOnly());
  EXPECT_FALSE(f->btNovo->isVisible() || f->btEditar->isVisible() || f->btExcluir->isVisible());
  // Leaving the freight changes nothing; a payment added is refused under the
  // note's lock and nothing is written.
  emit f->edValorFrete->editingFinished();
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_total").toDouble(), 100);
  // Payments differ from the other lists: their button stays enabled on a read-only note and the
  // dialog opens, so it is the save inside it that has to look at the note's state and refuse.
  EXPECT_TRUE(f->btAdicionarPagamento->isEnabled());
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmDetalheNotaSaidaPagamentos&>(d);
    p.cbFormaPagamento->setCurrentIndex(0);
    p.btSalvar->click();
  });
  f->btAdicionarPagamento->click();
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaSaidaNaoEditavel()});
  EXPECT_EQ(Linhas("select count(*) from nota_saida_pagamentos"), "0");
  // The other half of the freight check above: the header's 5 was not shared over the lines
  // either.
  EXPECT_EQ(Linhas("select count(*) from nota_saida_item where valor_frete <> 0"), "0");
  f->btCancelar->click();
  EXPECT_FALSE(f->isVisible());
}

TEST_F(DetalheNotaSaida, ANoteWhoseSendGotNoAnswerStaysAsItWasSent) {
  // A key in chave_envio_pendente is enough to lock the note; its situation is not touched here.
  tdb.Exec("update nota_saida set chave_envio_pendente = repeat('3', 44)");
  auto f = Editor();
  // The user is told as soon as the note opens, whereas the authorised note of the test above
  // opens without a message. The same text comes back when the payment is refused.
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaSaidaEnvioPendente()});
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_FALSE(f->btSalvar->isEnabled());
  EXPECT_FALSE(f->btAdicionarItem->isEnabled());
  // A payment added is refused under the note's lock and nothing is written.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmDetalheNotaSaidaPagamentos&>(d);
    p.cbFormaPagamento->setCurrentIndex(0);
    p.btSalvar->click();
  });
  f->btAdicionarPagamento->click();
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaSaidaEnvioPendente()});
  EXPECT_EQ(Linhas("select count(*) from nota_saida_pagamentos"), "0");
  f->btCancelar->click();
  EXPECT_FALSE(f->isVisible());
}

TEST_F(DetalheNotaSaida, InstalmentsAndPaymentsProposeWhatIsLeftUntilTheTotalIsReached) {
  // The instalments add up to 50.01 and the payments to 60.50, so of the 100 there are 49.99 and
  // 39.50 left. Each list is counted on its own, and the next instalment is item 3.
  tdb.Exec("insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata, valor) values"
           " (1, 1, 1, 'A', 30), (1, 1, 2, 'B', 20.01);"
           "insert into nota_saida_pagamentos (id_nota_saida, id_empresa, item, id_forma, valor) values"
           " (1, 1, 1, 1, 60.5);"
           "update nota_saida set numero_fatura = 'F1'");
  auto f = Editor();
  QString duplicata, pagamento, vencimento;
  QStringList formas;
  // Neither handler touches the proposed value. Saving it as it stands brings each sum to exactly
  // 100.00, the state the limit check further down needs.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& dup = dynamic_cast<TfrmDetalheNotaSaidaDuplicata&>(d);
    duplicata = dup.edValor->text();
    vencimento = dup.edVencimento->date().toString(Qt::ISODate);
    EXPECT_EQ(dup.edItem->text(), "3");
    dup.edNumero->setText(QStringLiteral("C"));
    dup.btSalvar->click();
  });
  f->btAdicionarDuplicata->click();
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& pag = dynamic_cast<TfrmDetalheNotaSaidaPagamentos&>(d);
    pagamento = pag.edValor->text();
    for (int i = 0; i < pag.cbFormaPagamento->count(); ++i) formas << pag.cbFormaPagamento->itemText(i);
    pag.cbFormaPagamento->setCurrentIndex(0);
    pag.btSalvar->click();
  });
  f->btAdicionarPagamento->click();
  EXPECT_TRUE(Textos().empty());
  EXPECT_EQ(duplicata, "49,99");
  EXPECT_EQ(vencimento, QDate::currentDate().toString(Qt::ISODate));
  EXPECT_EQ(pagamento, "39,50");
  // Active forms that are no refund forms, in their order.
  EXPECT_EQ(formas, (QStringList{"DINHEIRO", "CRÉDITO TEF", "DÉBITO TEF"}));
  EXPECT_EQ(Coluna(f->grDuplicatas, 1), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(Coluna(f->grPagamentos, 1), (QStringList{"DINHEIRO", "DINHEIRO"}));
  EXPECT_EQ(Linhas("select sum(valor) from nota_saida_duplicata"), "100.00");
  EXPECT_EQ(Linhas("select sum(valor) from nota_saida_pagamentos"), "100.00");

  // Reached: no dialog opens.
  const size_t dialogos = msgs.dialogosExecutados.size();
  f->btAdicionarDuplicata->click();
  f->btAdicionarPagamento->click();
  EXPECT_EQ(Textos(), (std::vector<QString>{"O valor das duplicatas já atingiu o valor total da nota!",
                                            "O valor dos pagamentos já atingiu o valor total da nota!"}));
  EXPECT_EQ(msgs.dialogosExecutados.size(), dialogos);

  // A value of 0 is refused by either dialog.
  for (const bool duplicata0 : {true, false}) {
    msgs.dialogos.push_back([duplicata0](QDialog& d) {
      auto& cad = dynamic_cast<TfrmCadastroRegistro&>(d);
      QLineEdit* valor = duplicata0 ? dynamic_cast<TfrmDetalheNotaSaidaDuplicata&>(d).edValor
                                    : dynamic_cast<TfrmDetalheNotaSaidaPagamentos&>(d).edValor;
      valor->setText(QStringLiteral("0"));
      cad.btSalvar->click();
      EXPECT_TRUE(cad.Editando());
      cad.btCancelar->click();
    });
    (duplicata0 ? f->grDuplicatas : f->grPagamentos)->setCurrentCell(0, 0);
    (duplicata0 ? f->btAlterarDuplicata : f->btAlterarPagamento)->click();
  }
  EXPECT_EQ(Textos(), (std::vector<QString>{"Valor inválido", "Valor inválido!"}));
  EXPECT_EQ(Linhas("select valor from nota_saida_duplicata where item = 1"), "30.00");
}

TEST_F(DetalheNotaSaida, AnIntegratedCardPaymentNeedsItsAuthorisationAndTheAcquirer) {
  // Forms 2 and 3 have tipo_integracao 1 and cash has 2. The authorisation is checked before the
  // acquirer: form 2 has no cnpjcred, yet with an empty authorisation only the authorisation is
  // reported. Form 3 has its cnpjcred, so AUT2 is all it needs.
  const struct {
    int forma;
    const char* autorizacao;
    bool visivel;
    const char* mensagem;  // nullptr: saved
    const char* guardada;
  } casos[] = {
      {2, "", true, "Informe a Autorização de Operação!", nullptr},
      {2, "AUT1", true, "CNPJ Credenciadora Cartão não cadastrado.\rVerifique o cadastro da forma de pagamento!",
       nullptr},
      {3, "", true, "Informe a Autorização de Operação!", nullptr},
      {3, "AUT2", true, nullptr, "AUT2"},
      // Typed while a card was chosen, then cash: no authorisation is kept.
      {1, "AUT3", false, nullptr, ""},
  };
  for (const auto& c : casos) {
    // With no payment left from the case before, the whole total is open again and the dialog
    // proposes 100,00 each time.
    tdb.Exec("delete from nota_saida_pagamentos");
    // The 0 asks for a new payment and the 1 is the note it belongs to.
    TfrmDetalheNotaSaidaPagamentos p(nullptr, 0, 1);
    p.show();
    EXPECT_EQ(p.edValor->text(), "100,00");
    // A card is chosen first so that the authorisation is typed while its field is in view.
    // Switching to the form of the case afterwards decides whether the field stays visible and
    // whether its text is stored.
    p.cbFormaPagamento->setCurrentIndex(p.cbFormaPagamento->findData(2));
    p.edAutorizacao->setText(QString::fromLatin1(c.autorizacao));
    p.cbFormaPagamento->setCurrentIndex(p.cbFormaPagamento->findData(c.forma));
    EXPECT_EQ(p.edAutorizacao->isVisible(), c.visivel) << c.forma;
    p.btSalvar->click();
    if (c.mensagem) {
      EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.forma << c.autorizacao;
      EXPECT_TRUE(p.Editando());
      EXPECT_EQ(Linhas("select count(*) from nota_saida_pagamentos"), "0");
    } else {
      EXPECT_TRUE(Textos().empty()) << c.forma;
      // The cash case expects "1/" with nothing after the slash: AUT3 was typed but did not reach
      // the table.
      EXPECT_EQ(Linhas("select id_forma, coalesce(autorizacao, '') from nota_saida_pagamentos"),
                QStringLiteral("%1/%2").arg(c.forma).arg(QString::fromLatin1(c.guardada)));
    }
  }
}

TEST_F(DetalheNotaSaida, ReferencedDocumentsNeedAWholeKeyOrTheEcfNumbers) {
  // chave is a count of digits, from which the key is built below: 43 falls one short of the 44 an
  // NFE key has. An ECF number of 0 counts as not given, just as an empty receipt number does.
  const struct {
    const char* tipo;
    int chave;
    const char *ecf, *cupom;
    const char* mensagem;  // nullptr: saved
  } casos[] = {
      {"NFE", 43, "", "", "A chave da NFe/SAT é inválida!"},
      {"NFE", 44, "", "", nullptr},
      {"ECF", 0, "0", "12", "Informe o número do ECF!"},
      {"ECF", 0, "3", "", "Informe o número do cupom!"},
      {"ECF", 0, "3", "12", nullptr},
  };
  for (const auto& c : casos) {
    // A new document of note 1 for each case. Nothing is deleted in between, so the accepted ones
    // gather for the check after the loop.
    TfrmDetalheNotaSaidaDocReferenciado d(nullptr, 0, 1);
    d.show();
    d.cbTipoDoc->setCurrentIndex(d.cbTipoDoc->findData(QString::fromLatin1(c.tipo)));
    d.edChave->setText(QString(c.chave, u'3'));
    d.edNumeroECF->setText(QString::fromLatin1(c.ecf));
    d.edNumeroCupom->setText(QString::fromLatin1(c.cupom));
    d.btSalvar->click();
    if (c.mensagem) {
      EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.mensagem;
      EXPECT_EQ(d.qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
    } else {
      EXPECT_TRUE(Textos().empty()) << c.tipo;
      EXPECT_EQ(d.result(), QDialog::Accepted);
    }
  }
  // Only the two accepted cases left a row, numbered 1 and 2 with no gap for the refused ones. A
  // null prints as nothing between the slashes, so the ECF row's key is null and not an empty
  // text, whose length would print as 0.
  EXPECT_EQ(Linhas("select item, tipo_doc, length(chave_nfe), numero_ecf, numero_cupom_ecf, id_situacao from"
                   " nota_saida_doc_referenciado order by item"),
            "1/NFE/44///4;2/ECF//3/12/4");
}

TEST_F(DetalheNotaSaida, AnItemAddedTotalsTheNoteAndItsReducedBaseTextIsStoredWithTheHeader) {
  // Product 11 gets a price of 15, ICMS of 18 % and CST 20, whose base is reduced to a tenth. Two
  // units make 30.00, the base is then 3.00 and the ICMS 0.54.
  tdb.Exec("select fn_empresa_inicializa(1);"
           "update materiais set ncm = '22030000', cst_consumidor = 20, cso_codigo = 102, pis_codigo_saida = 1,"
           " cof_codigo_saida = 1, icms = 18, mat_008 = 15, cfop_consumidor = '5102' where mat_001 = 11");
  auto f = Editor();
  // The reduced-base text goes only into an empty field, so with a text already there the rest of
  // the test would say nothing.
  ASSERT_TRUE(f->mmInformacoes->toPlainText().isEmpty());
  msgs.dialogos.push_back([](QDialog& d) {
    auto& item = dynamic_cast<TfrmDetalheNotaSaidaItem&>(d);
    // The product fills the line only when its field is left, hence the signal. The quantity
    // counts as soon as its text changes, so setting it before the save is enough.
    item.edProduto->setText(QStringLiteral("11"));
    emit item.edProduto->editingFinished();
    item.edQuantidade->setText(QStringLiteral("2"));
    item.btSalvar->click();
  });
  f->btAdicionarItem->click();
  EXPECT_TRUE(Textos().empty());
  EXPECT_EQ(Coluna(f->grItens, 2), (QStringList{"CERVEJA", "ÁGUA", "CERVEJA", "ÁGUA"}));
  // 100 + 30; ICMS 18 % of a tenth of 30 on top of the 18.00 there.
  EXPECT_EQ(f->edValorTotal->text(), "130,00");
  EXPECT_EQ(f->edValorICMS->text(), "18,54");
  EXPECT_EQ(f->mmInformacoes->toPlainText(), TextoRICMSBaseReduzida());
  // The editor is still in edit mode and has not been saved by the user, yet the totals and the
  // text are already in the table: adding the item stored them.
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Editando);
  EXPECT_EQ(Linhas("select valor_total, valor_icms, info_complementar = '" + TextoRICMSBaseReduzida() +
                   "' from nota_saida where id_nota_saida = 1"),
            "130.00/18.54/true");
}

TEST_F(DetalheNotaSaida, RemovingAnItemRenumbersTheRestAndTotalsTheNoteAgain) {
  auto f = Editor();
  // Row 1 is item 2, worth 20.00 with 3.60 of ICMS. After the answer no the row is still the
  // current one, so the second click asks about the same item without a new selection.
  f->grItens->setCurrentCell(1, 0);
  msgs.respostas.push_back(false);
  f->btRemoverItem->click();
  EXPECT_EQ(Linhas("select count(*) from nota_saida_item"), "3");
  msgs.respostas.push_back(true);
  f->btRemoverItem->click();
  EXPECT_EQ(Textos(), (std::vector<QString>{"Confirma a exclusão do item 2?", "Confirma a exclusão do item 2?",
                                            "Item excluído!"}));
  // The former item 3 moves up to 2, so the numbers keep no gap. The totals follow: 100 - 20 = 80
  // and 18.00 - 3.60 = 14.40.
  EXPECT_EQ(Linhas("select item, id_material from nota_saida_item order by item"), "1/10;2/10");
  EXPECT_EQ(Coluna(f->grItens, 0), (QStringList{"1", "2"}));
  EXPECT_EQ(f->edValorTotal->text(), "80,00");
  EXPECT_EQ(f->edValorICMS->text(), "14,40");
  f->btSalvar->click();
  EXPECT_EQ(Linhas("select valor_total, valor_produtos, valor_icms from nota_saida"), "80.00/80.00/14.40");
  // With nothing listed there is nothing to remove.
  auto g = Editor();
  g->btRemoverDocumento->click();
  EXPECT_EQ(Textos(), std::vector<QString>{"Nenhum item selecionado!"});
}

TEST_F(DetalheNotaSaida, CancellingLeavesTheStoredHeaderAndItsLinesAgreeing) {
  tdb.Exec("update nota_saida set valor_frete = 5, valor_total = 105");
  // Shares the freight of 5 over the stored lines, with no insurance, so that header and lines
  // already agree when the editor opens.
  NotaSaida::RateiaFreteSeguro(1, 5, 0);
  auto f = Editor();
  // A freight typed (beside the carrier, here) is shared over the lines at once.
  Digita(f->edValorFreteTransporte, QStringLiteral("10,00"));
  EXPECT_EQ(f->edValorFrete->text(), "10,00");
  EXPECT_EQ(f->edValorTotal->text(), "110,00");
  EXPECT_EQ(Linhas("select sum(valor_frete) from nota_saida_item"), "10.00");
  // A line removed is gone at once.
  f->grItens->setCurrentCell(0, 0);
  msgs.respostas.push_back(true);
  f->btRemoverItem->click();
  // The line of 60 is gone: 20 + 20 of goods and the typed 10 of freight.
  EXPECT_EQ(f->edValorTotal->text(), "50,00");
  // The lines are written as soon as they change, but the typed freight reaches the header only
  // with a save. Dropping the header's edits alone would leave lines carrying shares of 10.00
  // under a freight of 5.00, so cancelling has to share and total again: 2.50 on each line of 20,
  // and 40 + 5 = 45.
  f->btCancelar->click();
  EXPECT_FALSE(f->isVisible());
  // The stored freight stays, shared again over the lines that are left, and
  // the header totals those lines.
  EXPECT_EQ(Linhas("select valor_frete, valor_produtos, valor_icms, valor_total from nota_saida"),
            "5.00/40.00/7.20/45.00");
  EXPECT_EQ(Linhas("select string_agg(valor_frete::text, ' ' order by item) from nota_saida_item"), "2.50 2.50");

  // Closed by the window's button instead: the same.
  auto g = Editor();
  // Leaving the field puts shares of 8,00 into the lines, so finding 2.50 on each afterwards means
  // that closing shared the stored 5.00 again.
  Digita(g->edValorFrete, QStringLiteral("8,00"));
  g->close();
  EXPECT_FALSE(g->isVisible());
  EXPECT_EQ(Linhas("select string_agg(valor_frete::text, ' ' order by item) from nota_saida_item"), "2.50 2.50");
}

TEST_F(DetalheNotaSaida, ASaveAfterAnotherStationSentTheNoteWritesNothing) {
  auto f = Editor();
  Digita(f->edNumeroFatura, QStringLiteral("FAT-9"));
  Digita(f->edValorFrete, QStringLiteral("10,00"));
  EXPECT_EQ(f->edValorTotal->text(), "110,00");
  // The other station sends the note between this screen's read and its save.
  {
    // A connection of its own plays the other station. The block ends the QSqlDatabase handle and
    // the query before removeDatabase(), as Qt needs: with a handle still alive it warns that the
    // connection is in use.
    QSqlDatabase outra = tdb.Open(QStringLiteral("outra_estacao"));
    QSqlQuery(outra).exec(QStringLiteral("update nota_saida set id_situacao = 11 where id_nota_saida = 1"));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
  // The editor still holds what it read while the note could be edited, so the save has to ask the
  // database for the state again instead of relying on its own copy.
  f->btSalvar->click();
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaSaidaNaoEditavel()});
  // Neither typed value reached the header, and the other station's 11 was not overwritten.
  EXPECT_EQ(Linhas("select coalesce(numero_fatura, '-'), valor_frete, id_situacao from nota_saida"), "-/0.00/11");
  // The screen now shows the note as it is, read-only.
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_FALSE(f->btSalvar->isEnabled());
  EXPECT_FALSE(f->btAdicionarItem->isEnabled());
}

}  // namespace
