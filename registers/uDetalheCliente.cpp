/*
 * Edits one customer of the session's company in a tabbed form bound to the record of qrCadastro,
 * with the purchases and accounts shown beside it and two dialogs, for account movements and for
 * the captcha of the company registry. A field's signal runs its change handler, and code reaches
 * the same handlers through AlteraCampo; DefineValor does not call them. State changes lead to
 * ValidaBotoes, which sets the buttons. The captcha dialog hands its text back in sCaptcha, and
 * ConsultaRegistro then fills the record from VURuConsultaCNPJ, field by field in an order that
 * matters.
 */
#include "uDetalheCliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <sstream>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuConsultaCNPJ.h"
#include "uBuscaRegistro.h"
#include "uCadastrosSimples.h"
#include "uCaminhos.h"
#include "uConsultaSQL.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRegrasCliente.h"

using Estado = TQueryCadastro::Estado;

namespace {

const QString kErroSintegra = QStringLiteral("Erro ao consultar SINTEGRA.\rTente Novamente!");

// Text of blanks only counts as empty, so ValidaRegistro refuses a name made of spaces.
bool ClienteVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The letters typed become capitals (the e-mail and the note keep theirs).
void Maiusculas(QLineEdit* ed) {
  // textEdited comes from the user's input and not from setText, so the setText below does not
  // start this handler again, and values loaded from the record keep their case. The cursor is put
  // back because setText moves it to the end, which would disturb typing in the middle of a word.
  QObject::connect(ed, &QLineEdit::textEdited, ed, [ed](const QString& t) {
    const QString m = t.toUpper();
    if (m == t) return;
    const int pos = ed->cursorPosition();
    ed->setText(m);
    ed->setCursorPosition(pos);
  });
}

// The query itself is the grid's model, so the grid follows when AbreFinanceiro opens the query
// and sets the columns. The view is for reading only and selects whole rows.
QTableView* Grade(QWidget* pai, TConsultaSQL* q, const QString& nome) {
  auto* g = new QTableView(pai);
  g->setObjectName(nome);
  g->setModel(q);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  return g;
}

}  // namespace

TfrmDetalheCliente::TfrmDetalheCliente(QWidget* Sender, int id_cliente)
    : TfrmCadastroRegistro(Sender, QStringLiteral("cli_001"), QStringLiteral("sit_001"), id_cliente),
      VURuConsultaCNPJ(std::make_unique<TVURuConsultaCNPJ>()) {
  // The right is read before any control is created. The flag starts as false, so a look-up that
  // leaves it untouched refuses the access, and Abort leaves the constructor, so no window comes
  // into being for that user.
  bool acesso = false;
  BuscaBoolean(acesso, QStringLiteral("select b_acesso_clientes from usuarios where usu_001=:usu"), {},
               false, {SessaoAtual.iUsuario});
  if (!acesso) {
    MostraAviso(QStringLiteral("Acesso negado para o usuário %1!").arg(SessaoAtual.sUsuario));
    Abort();
  }
  setObjectName(QStringLiteral("frmDetalheCliente"));
  setWindowTitle(QStringLiteral("CADASTRO DE CLIENTES"));
  // A second name for the base class's query, not a second query: whatever is set through
  // qrDetalhe holds for the base class's buttons as well.
  qrDetalhe = qrCadastro;
  // The joined columns (cid_002, the two user names, situacao_desc) are for display and appear in
  // neither the insert nor the update. The company is part of the condition, so a code of another
  // company opens no record. A column to be edited must be added here and in both writing
  // statements.
  qrDetalhe->SQL = QStringLiteral(
      "select c.cli_001, c.emp_001, c.cli_002, c.cli_003, c.cli_004, c.cli_005, c.cli_006, c.cli_007, "
      "c.cli_008, c.cli_009, c.cep_002, c.cep_004, c.bai_001, c.cep_003, c.cid_001, c.cidade_desc, c.uf, "
      "c.cli_012, c.cli_013, c.celular1, c.celular2, c.cli_014, c.email, "
      "cast(c.observacao as varchar(500)) as observacao, c.codigo_fidelidade, c.data_nascimento, "
      "c.dat_001_1, c.dat_001_2, c.usu_001_1, c.usu_001_2, c.tipo_pessoa, c.situacao_ie, c.sexo, c.sit_001, "
      "c.obs_bloqueio, c.saldo_atual, c.limite_credito, c.b_limite_fiado, c.pontos_atuais, "
      "c.data_consulta_spc, c.dia_vencimento, c.num_dias_atraso, c.num_dias_aviso, c.taxa_juros, "
      "c.id_situacao_spc, c.filiacao_mae, c.filiacao_pai, c.nome_conjuge, c.profissao, c.estado_civil, "
      "c.ram_001, c.for_001, c.con_001, c.cli_017, c.tipo_cliente, d.cid_002, "
      "u1.usu_002 as usuario_cadastro, u2.usu_002 as usuario_alteracao, "
      "cast(fn_situacoes(c.sit_001) as varchar(40)) as situacao_desc "
      "from clientes c left join cidades d on d.cid_001 = c.cid_001 "
      "left join usuarios u1 on u1.usu_001 = c.usu_001_1 left join usuarios u2 on u2.usu_001 = c.usu_001_2 "
      "where c.cli_001 = :cli_001 and c.emp_001 = :id_empresa");
  // The code comes from the table's counter; RETURNING gives it back to the record.
  qrDetalhe->SQLInsert = QStringLiteral(
      "insert into clientes (emp_001, cli_002, cli_003, cli_004, cli_005, cli_006, cli_007, cli_008, "
      "cli_009, cep_002, cep_004, bai_001, cep_003, cid_001, cidade_desc, uf, cli_012, cli_013, celular1, "
      "celular2, cli_014, email, observacao, codigo_fidelidade, data_nascimento, dat_001_1, usu_001_1, "
      "tipo_pessoa, situacao_ie, sexo, obs_bloqueio, limite_credito, b_limite_fiado, pontos_atuais, "
      "data_consulta_spc, dia_vencimento, num_dias_atraso, num_dias_aviso, taxa_juros, id_situacao_spc, "
      "filiacao_mae, filiacao_pai, nome_conjuge, profissao, estado_civil, ram_001, for_001, con_001, "
      "cli_017, tipo_cliente) values (:emp_001, :cli_002, :cli_003, :cli_004, :cli_005, :cli_006, "
      ":cli_007, :cli_008, :cli_009, :cep_002, :cep_004, :bai_001, :cep_003, :cid_001, :cidade_desc, :uf, "
      ":cli_012, :cli_013, :celular1, :celular2, :cli_014, :email, :observacao, :codigo_fidelidade, "
      ":data_nascimento, localtimestamp, :usu_001_1, :tipo_pessoa, :situacao_ie, :sexo, :obs_bloqueio, "
      ":limite_credito, :b_limite_fiado, :pontos_atuais, :data_consulta_spc, :dia_vencimento, "
      ":num_dias_atraso, :num_dias_aviso, :taxa_juros, :id_situacao_spc, :filiacao_mae, :filiacao_pai, "
      ":nome_conjuge, :profissao, :estado_civil, :ram_001, :for_001, :con_001, :cli_017, :tipo_cliente) "
      "returning cli_001, sit_001, dat_001_1");
  // The balance is never written from the record: only account movements move it.
  qrDetalhe->SQLUpdate = QStringLiteral(
      "update clientes set cli_002 = :cli_002, cli_003 = :cli_003, cli_004 = :cli_004, cli_005 = :cli_005, "
      "cli_006 = :cli_006, cli_007 = :cli_007, cli_008 = :cli_008, cli_009 = :cli_009, cep_002 = :cep_002, "
      "cep_004 = :cep_004, bai_001 = :bai_001, cep_003 = :cep_003, cid_001 = :cid_001, "
      "cidade_desc = :cidade_desc, uf = :uf, cli_012 = :cli_012, cli_013 = :cli_013, celular1 = :celular1, "
      "celular2 = :celular2, cli_014 = :cli_014, email = :email, observacao = :observacao, "
      "codigo_fidelidade = :codigo_fidelidade, data_nascimento = :data_nascimento, "
      "dat_001_2 = localtimestamp, usu_001_2 = :usuario_sessao, tipo_pessoa = :tipo_pessoa, "
      "situacao_ie = :situacao_ie, sexo = :sexo, sit_001 = :sit_001, obs_bloqueio = :obs_bloqueio, "
      "limite_credito = :limite_credito, b_limite_fiado = :b_limite_fiado, pontos_atuais = :pontos_atuais, "
      "data_consulta_spc = :data_consulta_spc, dia_vencimento = :dia_vencimento, "
      "num_dias_atraso = :num_dias_atraso, num_dias_aviso = :num_dias_aviso, taxa_juros = :taxa_juros, "
      "id_situacao_spc = :id_situacao_spc, filiacao_mae = :filiacao_mae, filiacao_pai = :filiacao_pai, "
      "nome_conjuge = :nome_conjuge, profissao = :profissao, estado_civil = :estado_civil, "
      "ram_001 = :ram_001, for_001 = :for_001, con_001 = :con_001, cli_017 = :cli_017, "
      "tipo_cliente = :tipo_cliente where cli_001 = :OLD_cli_001 and emp_001 = :OLD_emp_001");
  // The row is found by the OLD_ parameters, code and company together, as in the update and the
  // lock.
  qrDetalhe->SQLDelete =
      QStringLiteral("delete from clientes where cli_001 = :OLD_cli_001 and emp_001 = :OLD_emp_001");
  // NOWAIT makes the lock fail at once when another session holds the row; without it the window
  // would hang until the other user finished.
  qrDetalhe->SQLLock = QStringLiteral(
      "select * from clientes where cli_001 = :OLD_cli_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");
  // usuario_sessao is not a column of the record, so the update's usu_001_2 gets its value from
  // here and not from a field.
  qrDetalhe->SetParam(QStringLiteral("usuario_sessao"), SessaoAtual.iUsuario);

  btNovo->setText(QStringLiteral("Novo (F2)"));
  btEditar->setText(QStringLiteral("Editar (F3)"));
  btExcluir->setText(QStringLiteral("Excluir (F4)"));
  btSalvar->setText(QStringLiteral("Salvar (F5)"));
  btCancelar->setText(QStringLiteral("Cancelar (F6)"));
  btNovoSintegra = AdicionaBotao(QStringLiteral("btNovoSintegra"), QStringLiteral("Novo Sintegra (F1)"));
  connect(btNovoSintegra, &QPushButton::clicked, this, Evento([this] { btNovoSintegraClick(); }));

  pcPrincipal = new QTabWidget(pnPrincipal);
  pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
  // The tabs take one row of the form's layout. From here on formulario is pointed at the layout
  // being filled, first by pagina and then by the group boxes.
  formulario->addRow(pcPrincipal);
  auto pagina = [this](const QString& caption) {
    auto* p = new QWidget(pcPrincipal);
    pcPrincipal->addTab(p, caption);
    // Rows added later go to this layout, so the pages have to be built one after the other, each
    // complete before the next call.
    formulario = new QFormLayout(p);
    return p;
  };
  auto botao = [this](QWidget* pai, const QString& nome, const QString& caption, auto acao) {
    auto* b = new QPushButton(caption, pai);
    b->setObjectName(nome);
    connect(b, &QPushButton::clicked, this, Evento(acao));
    return b;
  };
  auto linhaCom = [this](const QString& caption, QWidget* campo, std::initializer_list<QWidget*> extras) {
    // The field and its buttons share one cell of the form: adding them to this box's layout also
    // makes the box their parent. The label is created by hand because the row's widget is the box
    // and not the field.
    auto* caixa = new QWidget(campo->parentWidget());
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(campo);
    for (QWidget* w : extras) h->addWidget(w);
    auto* label = new QLabel(caption, caixa->parentWidget());
    formulario->addRow(label, caixa);
  };

  // ---- DADOS CADASTRAIS
  QWidget* p1 = pagina(QStringLiteral("DADOS CADASTRAIS "));
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("cli_001"));
  Linha(QStringLiteral("CÓDIGO"), edCodigo);
  edNome = CampoTexto(QStringLiteral("edNome"), QStringLiteral("cli_002"), 80);
  Linha(QStringLiteral("NOME / RAZÃO SOCIAL"), edNome);
  // While the record is edited, the trade name follows the name: "ANA" in the name box puts "ANA"
  // in cli_003, and an emptied name puts null there. The test for editing keeps the loading of a
  // record from writing to it. Since textChanged also reports changes made by code, anything that
  // sets both names must set the trade name last.
  connect(edNome, &QLineEdit::textChanged, this, Evento([this](const QString& t) {
            if (Editando()) DefineValor(QStringLiteral("cli_003"), t.isEmpty() ? QVariant() : QVariant(t));
          }));
  edFantasia = CampoTexto(QStringLiteral("edFantasia"), QStringLiteral("cli_003"), 80);
  Linha(QStringLiteral("NOME FANTASIA"), edFantasia);
  cbTipoPessoa = CampoLista(QStringLiteral("cbTipoPessoa"), QStringLiteral("tipo_pessoa"),
                            {{QStringLiteral("Física"), QStringLiteral("F")},
                             {QStringLiteral("Jurídica"), QStringLiteral("J")}});
  // activated reports the user's choice and not a selection made by code, so loading a customer
  // does not run the handler.
  connect(cbTipoPessoa, &QComboBox::activated, this, Evento([this] { qrDetalhetipo_pessoaChange(); }));
  Linha(QStringLiteral("TIPO PESSOA"), cbTipoPessoa);
  edCPFCNPJ = CampoTexto(QStringLiteral("edCPFCNPJ"), QStringLiteral("cli_004"), 20);
  // The check runs when the field is left or Enter is pressed, not at each key, so a half-typed
  // number is not looked up.
  connect(edCPFCNPJ, &QLineEdit::editingFinished, this, Evento([this] { qrDetalhecli_004Change(); }));
  Linha(QStringLiteral("CPF / CNPJ"), edCPFCNPJ);
  edRGIE = CampoTexto(QStringLiteral("edRGIE"), QStringLiteral("cli_005"), 20);
  Linha(QStringLiteral("RG / I.E"), edRGIE);
  cbSituacaoIE = CampoLista(QStringLiteral("cbSituacaoIE"), QStringLiteral("situacao_ie"),
                            {{QStringLiteral("Isento"), QStringLiteral("I")},
                             {QStringLiteral("Contribuinte"), QStringLiteral("C")},
                             {QStringLiteral("Não contribuinte"), QStringLiteral("N")}});
  Linha(QStringLiteral("SITUAÇÃO IE"), cbSituacaoIE);
  cbSexo = CampoLista(QStringLiteral("cbSexo"), QStringLiteral("sexo"),
                      {{QStringLiteral("Feminino"), QStringLiteral("F")},
                       {QStringLiteral("Masculino"), QStringLiteral("M")},
                       {QStringLiteral("Não se aplica"), QStringLiteral("N")}});
  Linha(QStringLiteral("SEXO"), cbSexo);
  edCEP = CampoTexto(QStringLiteral("edCEP"), QStringLiteral("cep_002"), 9);
  // Leaving the field fetches the address for the code; a code picked in the search window reaches
  // the same handler through AlteraCampo.
  connect(edCEP, &QLineEdit::editingFinished, this, Evento([this] { qrDetalhecep_002Change(); }));
  btBuscaCEP = botao(p1, QStringLiteral("btBuscaCEP"), QStringLiteral("..."), [this] { acBuscaCEPExecute(); });
  linhaCom(QStringLiteral("CEP"), edCEP, {btBuscaCEP});
  edEndereco = CampoTexto(QStringLiteral("edEndereco"), QStringLiteral("cep_004"), 125);
  Linha(QStringLiteral("ENDEREÇO"), edEndereco);
  edNumero = CampoTexto(QStringLiteral("edNumero"), QStringLiteral("cli_008"), 20);
  Linha(QStringLiteral("NÚMERO"), edNumero);
  edComplemento = CampoTexto(QStringLiteral("edComplemento"), QStringLiteral("cli_009"), 100);
  Linha(QStringLiteral("COMPLEMENTO"), edComplemento);
  edBairro = CampoNumero(QStringLiteral("edBairro"), QStringLiteral("bai_001"), 0, false);
  connect(edBairro, &QLineEdit::editingFinished, this, Evento([this] { qrDetalhebai_001Change(); }));
  lbBairro = new QLabel(p1);
  lbBairro->setObjectName(QStringLiteral("lbBairroNome"));
  btBuscaBairro = botao(p1, QStringLiteral("btBuscaBairro"), QStringLiteral("..."), [this] { acBuscaBairroExecute(); });
  btIncluirBairro = botao(p1, QStringLiteral("btIncluirBairro"), QStringLiteral("Incluir bairro"),
                          [this] { btIncluirBairroClick(); });
  btEditarBairro = botao(p1, QStringLiteral("btEditarBairro"), QStringLiteral("Editar bairro"),
                         [this] { btEditarBairroClick(); });
  linhaCom(QStringLiteral("BAIRRO"), edBairro, {btBuscaBairro, lbBairro, btIncluirBairro, btEditarBairro});
  edCidade = CampoNumero(QStringLiteral("edCidade"), QStringLiteral("cid_001"), 0, false);
  connect(edCidade, &QLineEdit::editingFinished, this, Evento([this] { qrDetalhecid_001Change(); }));
  lbCidade = new QLabel(p1);
  lbCidade->setObjectName(QStringLiteral("lbCidadeNome"));
  btBuscaCidade = botao(p1, QStringLiteral("btBuscaCidade"), QStringLiteral("..."), [this] { acBuscaCidadeExecute(); });
  linhaCom(QStringLiteral("CIDADE"), edCidade, {btBuscaCidade, lbCidade});
  // uf has no handler of its own: it is written together with the city and by ConsultaRegistro.
  edUF = CampoChave(QStringLiteral("edUF"), QStringLiteral("uf"));
  Linha(QStringLiteral("UF"), edUF);
  edReferencia = CampoTexto(QStringLiteral("edReferencia"), QStringLiteral("cli_007"), 100);
  Linha(QStringLiteral("PONTO DE REFERÊNCIA"), edReferencia);
  edTelefone1 = CampoTexto(QStringLiteral("edTelefone1"), QStringLiteral("cli_012"), 20);
  Linha(QStringLiteral("TELEFONE RESIDENCIAL"), edTelefone1);
  edTelefone2 = CampoTexto(QStringLiteral("edTelefone2"), QStringLiteral("cli_013"), 20);
  Linha(QStringLiteral("TELEFONE RESIDENCIAL (2)"), edTelefone2);
  edCelular1 = CampoTexto(QStringLiteral("edCelular1"), QStringLiteral("celular1"), 20);
  Linha(QStringLiteral("CELULAR 1 (PARA SMS)"), edCelular1);
  edCelular2 = CampoTexto(QStringLiteral("edCelular2"), QStringLiteral("celular2"), 20);
  Linha(QStringLiteral("CELULAR ( 2 )"), edCelular2);
  edCelular3 = CampoTexto(QStringLiteral("edCelular3"), QStringLiteral("cli_014"), 20);
  Linha(QStringLiteral("CELULAR ( 3 )"), edCelular3);
  edEmail = CampoTexto(QStringLiteral("edEmail"), QStringLiteral("email"), 100);
  Linha(QStringLiteral("EMAIL"), edEmail);
  // The same column is also edited in the memo of the additional data page. The memo's textChanged
  // handler and the DataChange handler at the end of the constructor keep the memo and the record
  // in step.
  edObservacao = CampoTexto(QStringLiteral("edObservacao"), QStringLiteral("observacao"), 500);
  Linha(QStringLiteral("OBSERVAÇÃO"), edObservacao);
  edFidelidade = CampoTexto(QStringLiteral("edFidelidade"), QStringLiteral("codigo_fidelidade"), 100);
  Linha(QStringLiteral("CÓD. FIDELIDADE"), edFidelidade);
  edNascimento = CampoTexto(QStringLiteral("edNascimento"), QStringLiteral("data_nascimento"), 10);
  Linha(QStringLiteral("DATA NASCIMENTO"), edNascimento);
  edDataCadastro = CampoChave(QStringLiteral("edDataCadastro"), QStringLiteral("dat_001_1"));
  Linha(QStringLiteral("DATA CADASTRO"), edDataCadastro);
  for (QLineEdit* ed : {edNome, edFantasia, edCPFCNPJ, edRGIE, edCEP, edEndereco, edNumero, edComplemento,
                        edReferencia, edTelefone1, edTelefone2, edCelular1, edCelular2, edCelular3, edFidelidade})
    Maiusculas(ed);

  auto* grConta = new QGroupBox(QStringLiteral("Conta corrente"), p1);
  grConta->setObjectName(QStringLiteral("grContaCorrente"));
  formulario->addRow(grConta);
  {
    // formulario is pointed at the group's own layout while its rows are added and then put back;
    // without that, the following rows of the page would land inside the group box.
    QFormLayout* externo = formulario;
    formulario = new QFormLayout(grConta);
    edSaldo = CampoChave(QStringLiteral("edSaldo"), QStringLiteral("saldo_atual"));
    Linha(QStringLiteral("SALDO ATUAL:"), edSaldo);
    edLimite = CampoNumero(QStringLiteral("edLimite"), QStringLiteral("limite_credito"), 2, false);
    Linha(QStringLiteral("LIMITE DE CRÉDITO:"), edLimite);
    cxLimiteFiado = CampoLogico(QStringLiteral("cxLimiteFiado"),
                                QStringLiteral("BLOQUEAR FIADO AO ATINGIR LIMITE DE CRÉDITO"),
                                QStringLiteral("b_limite_fiado"));
    formulario->addRow(cxLimiteFiado);
    btLancarCreditoCC = botao(grConta, QStringLiteral("btLancarCreditoCC"), QStringLiteral("Lancar Crédito na conta"),
                              [this] { btLancarCreditoCCClick(); });
    btLancarDebitoCC = botao(grConta, QStringLiteral("btLancarDebitoCC"), QStringLiteral("Lancar Débito na conta"),
                             [this] { btLancarDebitoCCClick(); });
    formulario->addRow(btLancarCreditoCC, btLancarDebitoCC);
    formulario = externo;
  }
  auto* grPontos = new QGroupBox(QStringLiteral("Pontos atuais"), p1);
  grPontos->setObjectName(QStringLiteral("grPontos"));
  formulario->addRow(grPontos);
  {
    auto* h = new QHBoxLayout(grPontos);
    edPontos = CampoChave(QStringLiteral("edPontos"), QStringLiteral("pontos_atuais"));
    edPontos->setParent(grPontos);
    // The points are changed in steps of one by these two buttons; the value goes into the record
    // and is stored when the record is saved.
    btPontosMais = botao(grPontos, QStringLiteral("btPontosMais"), QStringLiteral("+"), [this] { btPontosMaisClick(); });
    btPontosMenos = botao(grPontos, QStringLiteral("btPontosMenos"), QStringLiteral("-"), [this] { btPontosMenosClick(); });
    h->addWidget(edPontos);
    h->addWidget(btPontosMais);
    h->addWidget(btPontosMenos);
  }
  btAtivar = botao(p1, QStringLiteral("btAtivar"), QStringLiteral("Ativar Cliente"), [this] { btAtivarClick(); });
  btAtualizarSintegra = botao(p1, QStringLiteral("btAtualizarSintegra"), QStringLiteral("Atualizar Sintegra"),
                              [this] { btAtualizarSintegraClick(); });
  formulario->addRow(btAtivar, btAtualizarSintegra);

  // ---- BLOQUEIO
  QWidget* p2 = pagina(QStringLiteral("BLOQUEIO"));
  auto* grBloqueio = new QGroupBox(QStringLiteral("Bloquear cliente para delivery"), p2);
  formulario->addRow(grBloqueio);
  {
    auto* v = new QVBoxLayout(grBloqueio);
    v->addWidget(new QLabel(QStringLiteral("Motivo de bloqueio:"), grBloqueio));
    mmObsBloqueio = new QPlainTextEdit(grBloqueio);
    mmObsBloqueio->setObjectName(QStringLiteral("mmObsBloqueio"));
    // The reason is not typed here. btBloquearClick asks for it, btDesbloquearClick clears it, and
    // the DataChange handler shows what the record holds.
    mmObsBloqueio->setReadOnly(true);
    v->addWidget(mmObsBloqueio);
    lbSituacao = new QLabel(grBloqueio);
    lbSituacao->setObjectName(QStringLiteral("lbSituacao"));
    v->addWidget(lbSituacao);
    btBloquear = botao(grBloqueio, QStringLiteral("btBloquear"), QStringLiteral("Bloquear cliente"),
                       [this] { btBloquearClick(); });
    btDesbloquear = botao(grBloqueio, QStringLiteral("btDesbloquear"), QStringLiteral("Desbloquear cliente"),
                          [this] { btDesbloquearClick(); });
    v->addWidget(btBloquear);
    v->addWidget(btDesbloquear);
  }
  auto* grFuncoes = new QGroupBox(QStringLiteral("Funções"), p2);
  formulario->addRow(grFuncoes);
  {
    QFormLayout* externo = formulario;
    formulario = new QFormLayout(grFuncoes);
    edConsultaSPC = CampoTexto(QStringLiteral("edConsultaSPC"), QStringLiteral("data_consulta_spc"), 10);
    Linha(QStringLiteral("Data consulta SPC/ Serasa"), edConsultaSPC);
    edDiaVencimento = CampoNumero(QStringLiteral("edDiaVencimento"), QStringLiteral("dia_vencimento"), 0, false);
    Linha(QStringLiteral("Dia vencimento da parcela"), edDiaVencimento);
    edDiasAtraso = CampoNumero(QStringLiteral("edDiasAtraso"), QStringLiteral("num_dias_atraso"), 0, false);
    Linha(QStringLiteral("Dias de atraso para negativar"), edDiasAtraso);
    edDiasAviso = CampoNumero(QStringLiteral("edDiasAviso"), QStringLiteral("num_dias_aviso"), 0, false);
    Linha(QStringLiteral("Número de dias para avisar cliente"), edDiasAviso);
    edTaxaJuros = CampoNumero(QStringLiteral("edTaxaJuros"), QStringLiteral("taxa_juros"), 4, false);
    Linha(QStringLiteral("Taxa de juros ao mês (vazio = Padrão sistema)"), edTaxaJuros);
    // These numbers are stored in id_situacao_spc and are separate from sit_001, which the block
    // and activate buttons change. A new customer starts with 1, "Aprovado".
    cbSituacaoSPC = CampoLista(QStringLiteral("cbSituacaoSPC"), QStringLiteral("id_situacao_spc"),
                               {{QStringLiteral("Aprovado"), 1},
                                {QStringLiteral("Em observacao"), 2},
                                {QStringLiteral("Inativo"), 3},
                                {QStringLiteral("Spc"), 4},
                                {QStringLiteral("Bloqueado"), 5}});
    Linha(QStringLiteral("Situação cadastral do cliente"), cbSituacaoSPC);
    formulario = externo;
  }

  // ---- DADOS ADICIONAIS
  QWidget* p3 = pagina(QStringLiteral("DADOS ADICIONAIS"));
  edMae = CampoTexto(QStringLiteral("edMae"), QStringLiteral("filiacao_mae"), 80);
  Linha(QStringLiteral("Filiação Mãe"), edMae);
  edPai = CampoTexto(QStringLiteral("edPai"), QStringLiteral("filiacao_pai"), 80);
  Linha(QStringLiteral("Filiação Pai"), edPai);
  edConjuge = CampoTexto(QStringLiteral("edConjuge"), QStringLiteral("nome_conjuge"), 80);
  Linha(QStringLiteral("Cônjuge"), edConjuge);
  edProfissao = CampoTexto(QStringLiteral("edProfissao"), QStringLiteral("profissao"), 80);
  Linha(QStringLiteral("Profissão"), edProfissao);
  // The caption itself is what is stored, so a changed caption would no longer match the customers
  // already saved with the old one.
  cbEstadoCivil = CampoLista(QStringLiteral("cbEstadoCivil"), QStringLiteral("estado_civil"),
                             {{QStringLiteral("Solteiro(a)"), QStringLiteral("Solteiro(a)")},
                              {QStringLiteral("Casado(a)"), QStringLiteral("Casado(a)")},
                              {QStringLiteral("Divorciado(a)"), QStringLiteral("Divorciado(a)")},
                              {QStringLiteral("Viúvo(a)"), QStringLiteral("Viúvo(a)")},
                              {QStringLiteral("Separado(a)"), QStringLiteral("Separado(a)")}});
  Linha(QStringLiteral("Estado Civil"), cbEstadoCivil);
  mmObservacoes = new QPlainTextEdit(p3);
  mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
  Linha(QStringLiteral("Observações"), mmObservacoes);
  connect(mmObservacoes, &QPlainTextEdit::textChanged, this, Evento([this] {
            const QString t = mmObservacoes->toPlainText();
            // The DataChange handler writes the record's text into the memo, which fires
            // textChanged again. Comparing first ends that exchange, and the test for editing
            // keeps a loaded note from being written back. An emptied memo is stored as null.
            if (Editando() && Valor(QStringLiteral("observacao")).toString() != t)
              DefineValor(QStringLiteral("observacao"), t.isEmpty() ? QVariant() : QVariant(t));
          }));

  // ---- MOVIMENTO FINANCEIRO
  QWidget* p4 = pagina(QStringLiteral("MOVIMENTO FINANCEIRO"));
  qrfinanceiro = new TConsultaSQL(this);
  // Without an aggregate function the "group by" only folds equal rows: three receivables of sale
  // 120 with the same date, note value and status appear as one line. The total in AbreFinanceiro
  // folds over the same columns, so both must be changed together.
  qrfinanceiro->SQL = QStringList{QStringLiteral(
      "select id_venda, to_char(data, 'dd/mm/yyyy') as data, valor_nota, id_situacao from creceber "
      "where id_cliente = :cliente and id_empresa = :empresa "
      "group by id_venda, id_empresa, id_cliente, valor_nota, id_situacao, to_char(data, 'dd/mm/yyyy') "
      "order by id_venda")};
  qrProdutoscomprados = new TConsultaSQL(this);
  // Codes are joined together with the company, so items and products of another company with the
  // same numbers do not mix in.
  qrProdutoscomprados->SQL = QStringList{QStringLiteral(
      "select m.mat_001, m.mat_003, i.ite_002, i.ite_003, i.ite_005, v.ven_001 from vendaitem i "
      "join venda v on v.ven_001 = i.ven_001 and v.emp_001 = i.emp_001 "
      "join materiais m on m.mat_001 = i.mat_001 and m.emp_001 = i.emp_001 "
      "where v.cli_001 = :cliente and v.emp_001 = :empresa order by m.mat_001")};
  qrContasareceber = new TConsultaSQL(this);
  // Status 4 selects the receivables for the first tab, and status 7 in the next query those for
  // the second. valor_pago may be null, and coalesce counts it as 0: of 100 with nothing paid 100
  // remains, with 30 paid 70. Without it the remainder would be null too.
  qrContasareceber->SQL = QStringList{QStringLiteral(
      "select id_venda, to_char(data_vencimento, 'dd/mm/yyyy') as vencimento, valor, valor_pago, "
      "valor - coalesce(valor_pago, 0) as restante from creceber where id_cliente = :cliente "
      "and id_empresa = :empresa and id_situacao = 4 order by id_venda")};
  qrContasrecebidas = new TConsultaSQL(this);
  qrContasrecebidas->SQL = QStringList{QStringLiteral(
      "select id_venda, to_char(data_vencimento, 'dd/mm/yyyy') as vencimento, valor_nota, "
      "to_char(data_pagamento, 'dd/mm/yyyy') as pagamento from creceber where id_cliente = :cliente "
      "and id_empresa = :empresa and id_situacao = 7 order by id_venda")};
  grFinanceiro = Grade(p4, qrfinanceiro, QStringLiteral("grFinanceiro"));
  grProdutos = Grade(p4, qrProdutoscomprados, QStringLiteral("grProdutos"));
  grReceber = Grade(p4, qrContasareceber, QStringLiteral("grReceber"));
  grRecebidas = Grade(p4, qrContasrecebidas, QStringLiteral("grRecebidas"));
  lbTotalCompras = new QLabel(QStringLiteral("R$ 0,00 "), p4);
  lbTotalCompras->setObjectName(QStringLiteral("lbTotalCompras"));
  formulario->addRow(new QLabel(QStringLiteral("HISTÓRICO DE COMPRAS"), p4));
  formulario->addRow(grFinanceiro);
  formulario->addRow(QStringLiteral("Total:"), lbTotalCompras);
  formulario->addRow(new QLabel(QStringLiteral("PRODUTOS COMPRADOS (TODAS AS NOTAS)"), p4));
  formulario->addRow(grProdutos);
  auto* pcContas = new QTabWidget(p4);
  pcContas->setObjectName(QStringLiteral("pcContas"));
  pcContas->addTab(grReceber, QStringLiteral("Contas a receber"));
  pcContas->addTab(grRecebidas, QStringLiteral("Contas recebidas"));
  formulario->addRow(pcContas);

  // Connected after all controls exist, because the handlers use them, and before AbreRegistro, so
  // that what the opening changes already reaches the form.
  connect(qrDetalhe, &TQueryCadastro::StateChange, this, [this] { ValidaBotoes(); });
  connect(qrDetalhe, &TQueryCadastro::DataChange, this, [this] {
    const QString obs = Valor(QStringLiteral("observacao")).toString();
    // setPlainText puts the cursor back to the start, so the memo is rewritten only when its text
    // differs; otherwise the user would lose the place at each key.
    if (mmObservacoes->toPlainText() != obs) mmObservacoes->setPlainText(obs);
    mmObsBloqueio->setPlainText(Valor(QStringLiteral("obs_bloqueio")).toString());
    // The labels show the names stored in the customer's record, cidade_desc and cep_003, not
    // names looked up by the codes beside them. That is why the handlers copy the name into the
    // record whenever a code changes.
    lbCidade->setText(Valor(QStringLiteral("cidade_desc")).toString());
    lbBairro->setText(Valor(QStringLiteral("cep_003")).toString());
  });
  AbreRegistro();
  // Called once directly, so the buttons are right even when opening the record caused no change
  // of state.
  ValidaBotoes();
}

// Generated here, where VURuConsultaCNPJ.h is included: destroying a unique_ptr needs the complete
// type of the object it owns.
TfrmDetalheCliente::~TfrmDetalheCliente() = default;

void TfrmDetalheCliente::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  // 0 stands in for the code until the insert returns the real one; the insert does not send
  // cli_001.
  DefineValor(QStringLiteral("cli_001"), 0);
  DefineValor(QStringLiteral("sexo"), QStringLiteral("N"));
  DefineValor(QStringLiteral("tipo_pessoa"), QStringLiteral("F"));
  DefineValor(QStringLiteral("situacao_ie"), QStringLiteral("N"));
  DefineValor(QStringLiteral("b_limite_fiado"), true);
  // For display until the record is saved: the insert writes localtimestamp and reads the stored
  // value back. An invalid QTime beside a valid date gives midnight.
  DefineValor(QStringLiteral("dat_001_1"), QDateTime(QDate::currentDate(), QTime()));
  DefineValor(QStringLiteral("id_situacao_spc"), 1);
  // 4 is the active status. The insert does not send sit_001 either but reads back the value the
  // table gave the row.
  DefineValor(QStringLiteral("sit_001"), 4);
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
  // With nothing seen yet, any document entered in the new record counts as changed and is
  // checked.
  documentoVisto_ = QVariant();
  btAtualizarSintegra->setVisible(false);
}

void TfrmDetalheCliente::qrCadastroAfterScroll() {
  // The stored document counts as seen, so an unchanged number brings no question about duplicates
  // when the customer is edited and saved.
  documentoVisto_ = Valor(QStringLiteral("cli_004"));
  btAtualizarSintegra->setVisible(Valor(QStringLiteral("tipo_pessoa")).toString() == QLatin1String("J"));
  // The four grids and the total belong to one customer, so they are reloaded whenever another
  // record becomes current.
  AbreFinanceiro();
}

void TfrmDetalheCliente::FormShow() {
  pcPrincipal->setCurrentIndex(0);
  edNome->setFocus();
  // The button for updating from the registry is offered for companies, type "J"; a natural person
  // has no entry to fetch.
  btAtualizarSintegra->setVisible(cbTipoPessoa->currentData().toString() == QLatin1String("J"));
}

void TfrmDetalheCliente::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmDetalheCliente::keyPressEvent(QKeyEvent* e) {
  // The order is that of the keys F1 to F6, whose codes are consecutive: F3 gives index 2,
  // btEditar. A button inserted here shifts the keys of those after it, and the captions name the
  // keys too.
  QPushButton* botoes[] = {btNovoSintegra, btNovo, btEditar, btExcluir, btSalvar, btCancelar};
  if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F6) {
    QPushButton* b = botoes[e->key() - Qt::Key_F1];
    // The key obeys the same state as the button, so F5 does nothing while saving is disabled. The
    // event ends here in both cases and does not reach the base class.
    if (b->isEnabled() && b->isVisible()) b->click();
    return;
  }
  TfrmCadastroRegistro::keyPressEvent(e);
}

void TfrmDetalheCliente::ValidaBotoes() {
  TfrmModeloCadastroSimples::ValidaBotoes();
  const Estado e = qrDetalhe->State();
  const bool editando = Editando();
  // Account movements need a stored customer that is not being edited: the movement is written by
  // its own dialog and the record is read again afterwards, which does not fit with unsaved
  // changes.
  const bool comRegistro = e == Estado::Navegando && !qrDetalhe->IsEmpty();
  btNovoSintegra->setEnabled(!editando);
  btLancarCreditoCC->setEnabled(comRegistro);
  btLancarDebitoCC->setEnabled(comRegistro);
  for (QPushButton* b : {btIncluirBairro, btEditarBairro, btBuscaBairro, btBuscaCidade, btBuscaCEP})
    b->setEnabled(editando);
  // This asks for the state Editando itself, so points are not offered on a row that is being
  // inserted. MudaPontos tests the same state.
  btPontosMais->setEnabled(e == Estado::Editando);
  btPontosMenos->setEnabled(e == Estado::Editando);
  if (editando) {
    // While editing, these three buttons depend on the customer's status, so the status handler
    // sets them; otherwise they are switched off below.
    qrDetalhesit_001Change();
  } else {
    btAtivar->setEnabled(false);
    btBloquear->setEnabled(false);
    btDesbloquear->setEnabled(false);
  }
}

void TfrmDetalheCliente::qrDetalhesit_001Change() {
  // The statuses used here are 3 inactive, 4 active and 5 blocked. With 5 only btDesbloquear is
  // enabled, so a blocked customer has to be unblocked before it can be made inactive; with 3 only
  // btAtivar is enabled.
  const int sit = Valor(QStringLiteral("sit_001")).toInt();
  btAtivar->setText(sit == 4 ? QStringLiteral("Desativar Cliente") : QStringLiteral("Ativar Cliente"));
  const bool editando = Editando();
  btAtivar->setEnabled(editando && (sit == 3 || sit == 4));
  btBloquear->setEnabled(editando && sit == 4);
  btDesbloquear->setEnabled(editando && sit == 5);
  QString desc;
  // The description is asked for the value now in the record, which may not be saved yet;
  // situacao_desc was read with the row and would still name the old status.
  BuscaString(desc, QStringLiteral("select cast(fn_situacoes(:s) as varchar(100))"), {}, false, {sit});
  lbSituacao->setText(desc);
}

void TfrmDetalheCliente::AlteraCampo(const QString& campo, const QVariant& valor) {
  // The value is written first because the handlers read it back from the record. A field without
  // a branch below is simply set. A handler may end in Abort, and then the caller's remaining
  // steps do not run either.
  DefineValor(campo, valor);
  if (campo == QLatin1String("cli_004")) qrDetalhecli_004Change();
  else if (campo == QLatin1String("cep_002")) qrDetalhecep_002Change();
  else if (campo == QLatin1String("cid_001")) qrDetalhecid_001Change();
  else if (campo == QLatin1String("bai_001")) qrDetalhebai_001Change();
  else if (campo == QLatin1String("sit_001")) qrDetalhesit_001Change();
  else if (campo == QLatin1String("tipo_pessoa")) qrDetalhetipo_pessoaChange();
}

void TfrmDetalheCliente::qrDetalhetipo_pessoaChange() {
  const QString tipo = Valor(QStringLiteral("tipo_pessoa")).toString();
  // The defaults follow the type of person only while the customer is being inserted; on an
  // existing one the tax situation and sex stay as stored. A company gets "C", which makes
  // ValidaRegistro ask for both the document and the RG/IE.
  if (qrDetalhe->State() == Estado::Inserindo) {
    if (tipo != QLatin1String("F")) {
      DefineValor(QStringLiteral("situacao_ie"), QStringLiteral("C"));
      DefineValor(QStringLiteral("sexo"), QStringLiteral("N"));
    } else {
      DefineValor(QStringLiteral("situacao_ie"), QStringLiteral("N"));
      // Only the "N" is replaced, so a sex already chosen stays: going from "J" back to "F" turns
      // "N" into "F", while "M" remains "M".
      if (Valor(QStringLiteral("sexo")).toString() == QLatin1String("N"))
        DefineValor(QStringLiteral("sexo"), QStringLiteral("F"));
    }
  }
  btAtualizarSintegra->setVisible(tipo == QLatin1String("J"));
}

void TfrmDetalheCliente::qrDetalhecli_004Change() {
  if (!Editando()) return;
  const QVariant doc = Valor(QStringLiteral("cli_004"));
  // The handler can run several times for one number, at each editingFinished and again from
  // btSalvarClick; a number already dealt with is not asked about twice.
  if (doc == documentoVisto_) return;
  // Remembered before the question is shown, because the message box takes the focus from the
  // field and may fire editingFinished again, which would open a second question.
  documentoVisto_ = doc;
  if (doc.isNull()) return;
  const QString achado = DocumentoDuplicado(
      {QStringLiteral("clientes"), QStringLiteral("cli_004"), QStringLiteral("cli_001"), QStringLiteral("cli_002"),
       QStringLiteral("emp_001")},
      SessaoAtual.iEmp, Valor(QStringLiteral("cli_001")).toInt(), doc.toString());
  if (achado.isEmpty()) return;
  if (!PerguntaSimNao(QStringLiteral("O CPF/CNPJ informado já está cadastrado para o cliente: \r\n") + achado +
                          QStringLiteral("\r\nDeseja continuar com o registro mesmo assim?"),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    // On "no" the document is cleared and forgotten, so the same number entered again is asked
    // about again. Abort then stops the caller too: btSalvarClick does not go on to save, and
    // btNovoSintegraClick does not go on to the captcha.
    DefineValor(QStringLiteral("cli_004"), QVariant());
    documentoVisto_ = QVariant();
    Abort();
  }
}

void TfrmDetalheCliente::qrDetalhecep_002Change() {
  if (!Editando()) return;
  const QString cep = Valor(QStringLiteral("cep_002")).toString();
  TEnderecoCEP e;
  // An empty or unknown code leaves the address as it was, so a manual entry is kept.
  if (cep.isEmpty() || !BuscaCEP(cep, e)) return;
  // The city code goes first, since its handler also fills cidade_desc; the city name found with
  // the postal code is written last and is the one that stays.
  if (e.IdCidade > 0) AlteraCampo(QStringLiteral("cid_001"), e.IdCidade);
  // A code found without a street sets the address to null, so the street of the previous code
  // does not remain beside the new one.
  DefineValor(QStringLiteral("cep_004"), e.Logradouro.isEmpty() ? QVariant() : QVariant(e.Logradouro));
  DefineValor(QStringLiteral("cidade_desc"), e.Cidade.isEmpty() ? QVariant() : QVariant(e.Cidade));
}

void TfrmDetalheCliente::qrDetalhecid_001Change() {
  PreencheCidade(QStringLiteral("cid_001"), QStringLiteral("cidade_desc"), QStringLiteral("uf"));
}

void TfrmDetalheCliente::qrDetalhebai_001Change() {
  if (!Editando()) return;
  const QVariant id = Valor(QStringLiteral("bai_001"));
  if (id.isNull()) return;
  QString nome;
  // The code must belong to the session's company. If it is not found it is cleared before Abort,
  // so the record does not keep a number without a neighbourhood.
  if (!BuscaString(nome, QStringLiteral("select bai_002 from bairro where bai_001 = :id and emp_001 = :emp"),
                   {}, false, {id.toInt(), SessaoAtual.iEmp})) {
    MostraAviso(QStringLiteral("Bairro não encontrada(o)!"));
    DefineValor(QStringLiteral("bai_001"), QVariant());
    Abort();
  }
  // The customer keeps its own copy of the name in cep_003, which lbBairro shows.
  DefineValor(QStringLiteral("cep_003"), nome);
}

void TfrmDetalheCliente::ValidaRegistro() {
  // All fields checked here are on the first page; it is brought to the front so that the focus
  // set below lands on a visible field.
  pcPrincipal->setCurrentIndex(0);
  if (ClienteVazio(Valor(QStringLiteral("cli_002")))) {
    MostraAviso(QStringLiteral("PREENCHA O CAMPO NOME/RAZÃO SOCIAL!"), QStringLiteral("ATENÇÃO"));
    edNome->setFocus();
    Abort();
  }
  // Only "C", a taxpayer, needs both the document and the RG/IE; with "I" or "N" the name alone is
  // enough. Each failure ends in Abort, so one message is shown at a time and nothing is saved.
  if (Valor(QStringLiteral("situacao_ie")).toString() == QLatin1String("C")) {
    if (ClienteVazio(Valor(QStringLiteral("cli_004")))) {
      MostraAviso(QStringLiteral("PREENCHA O CPF/CNPJ!"), QStringLiteral("ATENÇÃO"));
      edCPFCNPJ->setFocus();
      Abort();
    }
    if (ClienteVazio(Valor(QStringLiteral("cli_005")))) {
      MostraAviso(QStringLiteral("PREENCHA O RG/IE!"), QStringLiteral("ATENÇÃO"));
      edRGIE->setFocus();
      Abort();
    }
  }
}

void TfrmDetalheCliente::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  pcPrincipal->setCurrentIndex(0);
  edNome->setFocus();
}

void TfrmDetalheCliente::btEditarClick() {
  TfrmCadastroRegistro::btEditarClick();
  // The number present when editing starts counts as seen, so only a change made from now on is
  // checked for duplicates.
  documentoVisto_ = Valor(QStringLiteral("cli_004"));
}

void TfrmDetalheCliente::btSalvarClick() {
  // A code typed and not yet left is checked before the row is written.
  qrDetalhecli_004Change();
  TfrmCadastroRegistro::btSalvarClick();
}

void TfrmDetalheCliente::btCancelarClick() { TfrmCadastroRegistro::btCancelarClick(); }

void TfrmDetalheCliente::btExcluirClick() {
  if (!btExcluir->isEnabled()) Abort();
  // Kept before the delete is tried, because the update that makes the customer inactive instead
  // needs it afterwards.
  const QVariant id = Valor(QStringLiteral("cli_001"));
  if (PerguntaSimNao(QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita"),
                     kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    try {
      qrDetalhe->Delete();
    } catch (const EDatabaseError& e) {
      // Only a row still referred to is offered as an inactivation; any other
      // failure is shown as the error it is, by the event's handler.
      if (!e.ChaveEstrangeira()) throw;
      if (PerguntaSimNao(QStringLiteral("Erro ao excluir o registro. A exclusão não é possível caso o item já "
                                        "tenha sido usado no sistema. Gostaria de inativar o item?"),
                         kTituloAtencao, IconeMensagem::Erro, BotaoPadrao::Nao))
        ExecutaSQLParametros(QStringLiteral("update clientes set sit_001=3 where cli_001=:id and emp_001=:emp"),
                             QVariantList{id, SessaoAtual.iEmp});
    }
  }
  // After a delete or an inactivation the form's copy no longer matches the table, so the record
  // is closed and the buttons are set for having no record.
  qrDetalhe->Close();
  ValidaBotoes();
}

void TfrmDetalheCliente::btAtivarClick() {
  if (!Editando()) return;
  const int sit = Valor(QStringLiteral("sit_001")).toInt();
  // Switches between 3 and 4; a blocked customer, 5, matches neither test and stays as it is. Only
  // the record in memory changes here, and it goes through AlteraCampo so that the buttons and the
  // status label follow.
  if (sit == 3) AlteraCampo(QStringLiteral("sit_001"), 4);
  else if (sit == 4) AlteraCampo(QStringLiteral("sit_001"), 3);
}

void TfrmDetalheCliente::btBloquearClick() {
  // Only an existing customer being edited and active can be blocked. On a new row the state is
  // Inserindo and the call does nothing.
  if (qrDetalhe->State() != Estado::Editando || Valor(QStringLiteral("sit_001")).toInt() != 4) return;
  const QString motivo =
      SolicitaJustificativa(QStringLiteral("Motivo de bloqueio de cliente"),
                            QStringLiteral("Cliente ") + Valor(QStringLiteral("cli_001")).toString(), QString());
  // A block needs a reason: with blanks only, neither the status nor the text changes.
  if (motivo.trimmed().isEmpty()) return;
  // The blanks are removed before the cut, so the 200 characters kept all come from the text
  // itself. The reason and the status are stored by the same save.
  DefineValor(QStringLiteral("obs_bloqueio"), motivo.trimmed().left(200));
  AlteraCampo(QStringLiteral("sit_001"), 5);
}

void TfrmDetalheCliente::btDesbloquearClick() {
  if (qrDetalhe->State() != Estado::Editando || Valor(QStringLiteral("sit_001")).toInt() != 5) return;
  if (!PerguntaSimNao(QStringLiteral("Confirma o desbloqueio do cliente?"))) return;
  // The reason is cleared along with the status, so an active customer does not show the text of
  // an old block.
  DefineValor(QStringLiteral("obs_bloqueio"), QVariant());
  AlteraCampo(QStringLiteral("sit_001"), 4);
}

void TfrmDetalheCliente::MudaPontos(int delta) {
  if (qrDetalhe->State() != Estado::Editando) return;
  // A null counts as 0, so the first "+" on a customer without points gives 1.
  DefineValor(QStringLiteral("pontos_atuais"), Valor(QStringLiteral("pontos_atuais")).toInt() + delta);
}
void TfrmDetalheCliente::btPontosMaisClick() { MudaPontos(1); }
void TfrmDetalheCliente::btPontosMenosClick() { MudaPontos(-1); }

void TfrmDetalheCliente::Rele() {
  qrDetalhe->Refresh();
  // Called directly so that the remembered document and the account grids follow the row just read
  // again.
  qrCadastroAfterScroll();
}

void TfrmDetalheCliente::LancaMovimento(const QString& tipo) {
  // A row being inserted still has the code 0, to which no movement can be posted, and a row being
  // edited would be overwritten by the rereading below.
  if (qrDetalhe->State() != Estado::Navegando || qrDetalhe->IsEmpty()) return;
  TfrmDetalheClienteMovimentoConta dlg(this, tipo, Valor(QStringLiteral("cli_001")).toInt());
  ExecutaModal(dlg);
  // The balance is changed in the database by the movement and not in this record, so it shows
  // only after the row is read again. This also runs when the dialog was cancelled.
  Rele();
}
void TfrmDetalheCliente::btLancarCreditoCCClick() { LancaMovimento(QStringLiteral("C")); }
void TfrmDetalheCliente::btLancarDebitoCCClick() { LancaMovimento(QStringLiteral("D")); }

void TfrmDetalheCliente::AbreFinanceiro() {
  const int id = Valor(QStringLiteral("cli_001")).toInt();
  // The four statements use the same two parameter names, so one loop serves them; a query added
  // to this page has to use :cliente and :empresa as well.
  for (TConsultaSQL* q : {qrfinanceiro, qrProdutoscomprados, qrContasareceber, qrContasrecebidas}) {
    q->Conexao = ConexaoPrincipal();
    q->Params[QStringLiteral("cliente")] = id;
    q->Params[QStringLiteral("empresa")] = SessaoAtual.iEmp;
    q->Open();
  }
  // The numbers are positions in the query's select list and pair with the captions in order.
  // Column 3, the status, is not named here.
  MostraColunasConsulta(*grFinanceiro, *qrfinanceiro, {0, 1, 2},
                        {QStringLiteral("Número da venda"), QStringLiteral("Data"), QStringLiteral("Total")}, 0);
  MostraColunasConsulta(*grProdutos, *qrProdutoscomprados, {0, 1, 2, 3, 4},
                        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                         QStringLiteral("Valor unitário"), QStringLiteral("Total")},
                        0);
  MostraColunasConsulta(*grReceber, *qrContasareceber, {0, 1, 2, 3, 4},
                        {QStringLiteral("Número da venda"), QStringLiteral("Data vencimento"),
                         QStringLiteral("Valor da parcela"), QStringLiteral("Valor pago"),
                         QStringLiteral("Valor restante")},
                        0);
  MostraColunasConsulta(*grRecebidas, *qrContasrecebidas, {0, 1, 2, 3},
                        {QStringLiteral("Número da venda"), QStringLiteral("Data vencimento"),
                         QStringLiteral("Valor total"), QStringLiteral("Data do pagamento")},
                        0);
  double total = 0;
  // The distinct rows are those of the purchase history, so a sale in instalments counts once:
  // three receivables of sale 120, each with the note value 90 and the same date and status, add
  // 90 and not 270. Without rows coalesce gives 0.
  BuscaFloat(total,
             QStringLiteral("select coalesce(sum(valor_nota), 0) from (select distinct id_venda, id_empresa, "
                            "id_cliente, valor_nota, id_situacao, to_char(data, 'dd/mm/yyyy') from creceber "
                            "where id_cliente = :c and id_empresa = :e) t"),
             {}, false, {id, SessaoAtual.iEmp});
  lbTotalCompras->setText(QStringLiteral("R$ ") + FormatoBR().FormataValor(total));
}

// ---- look-ups

void TfrmDetalheCliente::acBuscaCEPExecute() {
  if (!Editando()) return;
  edCEP->setFocus();
  TfrmBuscaRegistro dlg(this,
                        QStringLiteral("select c.cep_001, c.cep_002, c.cep_004, c.cep_003, d.cid_002, e.est_003, "
                                       "p.pai_002 from ceps c left join cidades d on d.cid_001 = c.cid_001 "
                                       "left join estados e on e.est_001 = d.est_001 "
                                       "left join paises p on p.pai_001 = e.pai_001"),
                        {1, 2, 3, 4, 5, 6},
                        {QStringLiteral("CEP"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
                         QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Pais")},
                        1, 1, {}, 0, 0, false, {});
  ExecutaModal(dlg);
  // The search returns the postal code itself, not its key cep_001, so it can be written to
  // cep_002, whose handler then fetches the address. Tag is 1 when a row was chosen; otherwise the
  // record stays untouched.
  if (dlg.Tag == 1) AlteraCampo(QStringLiteral("cep_002"), dlg.valor_retorno.toString());
}

void TfrmDetalheCliente::acBuscaCidadeExecute() {
  if (!Editando()) return;
  edCidade->setFocus();
  TfrmBuscaRegistro dlg(this,
                        QStringLiteral("select c.cid_001, c.cid_002, e.est_003, p.pai_002 from cidades c "
                                       "left join estados e on e.est_001 = c.est_001 "
                                       "left join paises p on p.pai_001 = e.pai_001"),
                        {1, 2, 3}, {QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("Pais")},
                        0, 1, {}, 0, 0, false, {});
  ExecutaModal(dlg);
  // Here the key of the city is returned; its handler then fills in the name and the state.
  if (dlg.Tag == 1) AlteraCampo(QStringLiteral("cid_001"), dlg.valor_retorno.toInt());
}

void TfrmDetalheCliente::acBuscaBairroExecute() {
  if (!Editando()) return;
  edBairro->setFocus();
  // Only active neighbourhoods, status 4, of the session's company are offered, which fits the
  // handler's own look-up by company.
  TfrmBuscaRegistro dlg(this, QStringLiteral(" select bai_001, emp_001, bai_002, bai_003 from bairro "), {2, 3},
                        {QStringLiteral("Bairro"), QStringLiteral("Taxa de entrega")}, 0, 2,
                        QStringLiteral(" sit_001=4 and emp_001= ") + QString::number(SessaoAtual.iEmp), 0, 0,
                        false, {});
  ExecutaModal(dlg);
  if (dlg.Tag == 1) AlteraCampo(QStringLiteral("bai_001"), dlg.valor_retorno.toInt());
}

void TfrmDetalheCliente::btIncluirBairroClick() {
  if (!Editando()) return;
  {
    // The block destroys the register before the search opens. The register's result is not read
    // here, so the user picks the new neighbourhood from the search, which also runs the handler.
    TfrmDetalheBairro frm(this, 0);
    ExecutaModal(frm);
  }
  edBairro->setFocus();
  acBuscaBairroExecute();
}

void TfrmDetalheCliente::btEditarBairroClick() {
  // Null and 0 both mean that no neighbourhood is set, and a register opened with 0 would start a
  // new one instead of editing.
  if (!Editando() || Valor(QStringLiteral("bai_001")).toInt() <= 0) return;
  const int id = Valor(QStringLiteral("bai_001")).toInt();
  {
    TfrmDetalheBairro frm(this, id);
    // The register is switched to editing before it is shown, so the user can type at once.
    frm.btEditarClick();
    ExecutaModal(frm);
  }
  QString nome;
  // The register may have renamed the neighbourhood while its code stayed the same, so no handler
  // would run; the customer's copy of the name is therefore read again.
  BuscaString(nome, QStringLiteral("select bai_002 from bairro where bai_001 = :id and emp_001 = :emp"), {}, false,
              {id, SessaoAtual.iEmp});
  DefineValor(QStringLiteral("cep_003"), nome);
}

// ---- company registry

void TfrmDetalheCliente::ChamaCaptcha() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TfrmCaptcha dlg(*this);
    // The wait cursor covers only the creation of the dialog and is taken off before the user has
    // to type in it.
    QApplication::restoreOverrideCursor();
    ExecutaModal(dlg);
  } catch (...) {
    // If the dialog cannot be created, the wait cursor must not remain on the whole application;
    // the error itself is passed on.
    QApplication::restoreOverrideCursor();
    throw;
  }
}

void TfrmDetalheCliente::CadastraBairro(const QString& nome) {
  // The "::" selects the free function that writes the row; without it the name would mean this
  // method.
  const int id = ::CadastraBairro(SessaoAtual.iEmp, SessaoAtual.iUsuario, nome);
  QString bai_002;
  // The row just written is looked up again to get the name as stored. It is used only if the
  // look-up gives the same, positive code; otherwise the customer's neighbourhood stays unchanged.
  if (BuscaBairroSemAcento(SessaoAtual.iEmp, nome, bai_002) == id && id > 0) {
    AlteraCampo(QStringLiteral("bai_001"), id);
    DefineValor(QStringLiteral("cep_003"), bai_002);
  }
}

void TfrmDetalheCliente::ConsultaRegistro() {
  // Emptied first, because the dialog fills it only on OK. Still empty afterwards means the dialog
  // was cancelled, and a text from an earlier look-up cannot be used by mistake.
  sCaptcha.clear();
  ChamaCaptcha();
  if (sCaptcha.isEmpty()) return;
  TVURuConsultaCNPJ& c = *VURuConsultaCNPJ;
  try {
    if (!c.Consulta(Valor(QStringLiteral("cli_004")).toString().toStdString(), sCaptcha.toStdString(), true))
      throw Exception("consulta recusada");
    auto texto = [](const std::string& s) {
      const QString t = QString::fromStdString(s).trimmed();
      // Blank answers are stored as null, so a field the registry leaves empty also loses its
      // former value.
      return t.isEmpty() ? QVariant() : QVariant(t);
    };
    // The name goes before the trade name: a change in the name box copies the name to cli_003,
    // and the next line then puts the registry's own trade name there.
    DefineValor(QStringLiteral("cli_002"), texto(c.RazaoSocial));
    DefineValor(QStringLiteral("cli_003"), texto(c.Fantasia));
    DefineValor(QStringLiteral("cep_004"), texto(c.Endereco));
    DefineValor(QStringLiteral("cli_008"), texto(c.Numero));
    // Goes through AlteraCampo after the registry's address is set: if the postal code is found in
    // the table, its street and city replace those written so far; if it is not, the registry's
    // street stays.
    AlteraCampo(QStringLiteral("cep_002"), texto(c.CEP));
    DefineValor(QStringLiteral("uf"), texto(c.UF));
    QString t1, t2;
    // The registry gives the telephones as one text, which is split for the two fields; a part
    // that is missing becomes null.
    SeparaTelefonesRegistro(QString::fromStdString(c.Telefone), t1, t2);
    DefineValor(QStringLiteral("cli_012"), t1.isEmpty() ? QVariant() : QVariant(t1));
    DefineValor(QStringLiteral("cli_013"), t2.isEmpty() ? QVariant() : QVariant(t2));
    const QString bairro = QString::fromStdString(c.Bairro).trimmed();
    if (!bairro.isEmpty()) {
      QString bai_002;
      // The comparison ignores accents, and the stored spelling is then used for the customer.
      // Only a neighbourhood that is not found is added to the table, which avoids doubles that
      // differ by an accent.
      const int id = BuscaBairroSemAcento(SessaoAtual.iEmp, bairro, bai_002);
      if (id > 0) {
        AlteraCampo(QStringLiteral("bai_001"), id);
        DefineValor(QStringLiteral("cep_003"), bai_002);
      } else {
        CadastraBairro(bairro);
      }
    }
    int cid = 0;
    QString cid_002;
    // The registry's city is looked up last and so has the final word over the one from the postal
    // code. A city that is not found is not created, and the values set before remain.
    if (BuscaCidadeSemAcento(QString::fromStdString(c.Cidade), QString::fromStdString(c.UF), cid, cid_002)) {
      AlteraCampo(QStringLiteral("cid_001"), cid);
      DefineValor(QStringLiteral("cidade_desc"), cid_002);
    }
  } catch (const std::exception&) {
    // Fields already written stay in the record being edited, since the look-up fills them one by
    // one; the customer itself is not saved here.
    MostraAviso(kErroSintegra);
    Abort();
  }
}

void TfrmDetalheCliente::btNovoSintegraClick() {
  if (!btNovoSintegra->isEnabled()) return;
  QInputDialog dlg(this);
  dlg.setObjectName(QStringLiteral("dlgInformeCNPJ"));
  dlg.setWindowTitle(QStringLiteral("Informe o CNPJ"));
  dlg.setLabelText(QStringLiteral("CNPJ:"));
  dlg.setTextValue(QString());
  if (ExecutaModal(dlg) != QDialog::Accepted) return;
  const QString cnpj = dlg.textValue();
  // Accepting the box without a number is reported, while cancelling it above ends silently. In
  // both cases no new record has been started yet.
  if (cnpj.isEmpty()) {
    MostraAviso(QStringLiteral("CNPJ não informado!"));
    return;
  }
  // Deleting a customer closes the query, and a row can be added only to an open one.
  if (!qrDetalhe->Active()) qrDetalhe->Open();
  qrDetalhe->Append();
  // The defaults come before the type and the document, because they would otherwise reset the
  // type to "F" and forget the document already checked.
  qrCadastroNewRecord();
  // The type is set while the record is being inserted, so its handler also sets the tax situation
  // to "C" and the sex to "N".
  AlteraCampo(QStringLiteral("tipo_pessoa"), QStringLiteral("J"));
  // The handler checks for duplicates here, before the captcha; if the user declines, Abort leaves
  // the method and no look-up is made.
  AlteraCampo(QStringLiteral("cli_004"), cnpj);
  ConsultaRegistro();
  pcPrincipal->setCurrentIndex(0);
  edNome->setFocus();
}

void TfrmDetalheCliente::btAtualizarSintegraClick() {
  if (!Editando()) return;
  const QString texto = edCPFCNPJ->text();
  // The number is taken from the box, so one that has not reached the record yet is used too.
  // Going through AlteraCampo also checks it for duplicates, and an emptied box clears the
  // document and ends here.
  AlteraCampo(QStringLiteral("cli_004"), texto.isEmpty() ? QVariant() : QVariant(texto));
  if (texto.isEmpty()) return;
  // The look-up replaces names, address and telephones, so the default answer is "no".
  if (!PerguntaSimNao(QStringLiteral("Confirma a atualização dos dados do cliente com os dados do Sintegra?"),
                      QStringLiteral("ATENÇÃO"), IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  ConsultaRegistro();
}

// ---- account movement

TfrmDetalheClienteMovimentoConta::TfrmDetalheClienteMovimentoConta(QWidget* Sender, const QString& tipo,
                                                                   int id)
    : QDialog(Sender), tipo_movimento(tipo.toUpper()), id_cliente(id) {
  setObjectName(QStringLiteral("frmDetalheClienteMovimentoConta"));
  setWindowTitle(QStringLiteral("Cliente - Movimento de Conta"));
  auto* f = new QFormLayout(this);
  rbCredito = new QRadioButton(QStringLiteral("Crédito"), this);
  rbCredito->setObjectName(QStringLiteral("rbCredito"));
  rbDebito = new QRadioButton(QStringLiteral("Débito"), this);
  rbDebito->setObjectName(QStringLiteral("rbDebito"));
  (tipo_movimento == QLatin1String("C") ? rbCredito : rbDebito)->setChecked(true);
  // The kind of movement is fixed by the button that opened the dialog; the two choices only show
  // it. Any kind other than "C" is shown as a debit.
  rbCredito->setEnabled(false);
  rbDebito->setEnabled(false);
  f->addRow(rbCredito, rbDebito);
  edValor = new QLineEdit(this);
  edValor->setObjectName(QStringLiteral("edValor"));
  // Accepts amounts such as "50", "1.234,56" or ",5" and refuses a minus sign or a third decimal.
  // An empty box passes as well and is dealt with on confirming.
  edValor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")),
                                                        edValor));
  f->addRow(QStringLiteral("Valor"), edValor);
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  f->addRow(QStringLiteral("Observação"), edObservacao);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  // Buttons in a QDialog react to Enter by themselves unless this is switched off; here
  // keyPressEvent decides what Enter does.
  btConfirma->setAutoDefault(false);
  btCancelar->setAutoDefault(false);
  f->addRow(btConfirma, btCancelar);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  edValor->setFocus();
}

void TfrmDetalheClienteMovimentoConta::btConfirmaClick() {
  // An empty or unreadable amount counts as 0.
  const double valor = FormatoBR().LeNumero(edValor->text()).value_or(0);
  // When the movement is not posted, the dialog stays open with the input kept. The focus goes to
  // the amount if that is not above 0, otherwise to the note.
  if (!LancaMovimentoManualCliente(id_cliente, tipo_movimento, valor, edObservacao->text())) {
    (valor > 0 ? static_cast<QWidget*>(edObservacao) : edValor)->setFocus();
    return;
  }
  Tag = 1;
  accept();
}

void TfrmDetalheClienteMovimentoConta::btCancelarClick() {
  // Tag is 1 after a posted movement and 0 after a cancel.
  Tag = 0;
  reject();
}

void TfrmDetalheClienteMovimentoConta::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    btConfirma->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    // Escape goes through the button and not straight to reject, so that Tag is set as well.
    btCancelar->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---- captcha

TfrmCaptcha::TfrmCaptcha(TfrmDetalheCliente& cliente) : QDialog(&cliente), cliente_(cliente) {
  setObjectName(QStringLiteral("frmCaptcha"));
  setWindowTitle(QStringLiteral("Consultar CNPJ - Digite o Captcha"));
  auto* v = new QVBoxLayout(this);
  imgCaptcha = new QLabel(this);
  imgCaptcha->setObjectName(QStringLiteral("imgCaptcha"));
  lbAtualizarCaptcha = new QLabel(QStringLiteral("Atualizar Captcha"), this);
  lbAtualizarCaptcha->setObjectName(QStringLiteral("lbAtualizarCaptcha"));
  // A QLabel has no clicked signal, so eventFilter watches its mouse events and lets it work as a
  // link.
  lbAtualizarCaptcha->installEventFilter(this);
  edCaptcha = new QLineEdit(this);
  edCaptcha->setObjectName(QStringLiteral("edCaptcha"));
  btOK = new QPushButton(QStringLiteral("OK"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  v->addWidget(imgCaptcha);
  v->addWidget(lbAtualizarCaptcha);
  v->addWidget(edCaptcha);
  v->addWidget(btOK);
  v->addWidget(btCancelar);
  connect(btOK, &QPushButton::clicked, this, Evento([this] { btOKClick(); }));
  // Enter in the text box does the same as the OK button, including the check for an empty text.
  connect(edCaptcha, &QLineEdit::returnPressed, this, Evento([this] { btOKClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCaptcha::AtualizaCaptcha() {
  try {
    std::stringstream imagem;
    // The image is fetched through the customer window's own object, the same one that
    // ConsultaRegistro later sends the typed text with, so the request and the answer go through
    // one object.
    cliente_.VURuConsultaCNPJ->Captcha(imagem);
    const std::string bytes = imagem.str();
    const QByteArray dados(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QFile arquivo(CaminhoPrograma(QStringLiteral("captch.png")));
    // The file is only a copy. The picture below is loaded from memory, so it appears even when
    // the file cannot be opened for writing.
    if (arquivo.open(QIODevice::WriteOnly)) arquivo.write(dados);
    QPixmap p;
    p.loadFromData(dados);
    imgCaptcha->setPixmap(p);
  } catch (const std::exception&) {
    // The dialog stays open after a failure, and a click on the label tries again.
    MostraErro(QStringLiteral("Erro ao carregar o captcha. Tente Novamente!"));
  }
  // Runs after a failure too: a text typed for the previous image does not fit the next one.
  edCaptcha->clear();
  edCaptcha->setFocus();
}

void TfrmCaptcha::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The image is fetched when the dialog is shown, not while it is constructed, so a failure is
  // reported over the visible dialog.
  ExecutaEvento([this] { AtualizaCaptcha(); });
}

bool TfrmCaptcha::eventFilter(QObject* o, QEvent* e) {
  if (o == lbAtualizarCaptcha && e->type() == QEvent::MouseButtonRelease) {
    ExecutaEvento([this] { AtualizaCaptcha(); });
    // The click is used up here; other events go on to the base class, so the label still draws
    // itself.
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void TfrmCaptcha::btOKClick() {
  // Blanks only are refused, because an empty sCaptcha would be taken by ConsultaRegistro for a
  // cancelled dialog.
  if (edCaptcha->text().trimmed().isEmpty()) {
    MostraAviso(QStringLiteral("Digite o Captcha!"));
    edCaptcha->setFocus();
    return;
  }
  // Stored before accept, since ConsultaRegistro reads it as soon as the modal run ends. The text
  // goes as typed; the trimming above serves only the check.
  cliente_.sCaptcha = edCaptcha->text();
  accept();
}
