#include "uDetalheFormaPgto.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uConfiguracao.h"
#include "uMenu.h"

namespace {

const QString kTituloAlerta = QStringLiteral("alerta");

QWidget* LinhaCodigo(QWidget* pai, QLineEdit* ed, QPushButton* bt, QLabel* desc) {
  auto* w = new QWidget(pai);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  ed->setParent(w);
  bt->setParent(w);
  desc->setParent(w);
  ed->setMaximumWidth(80);
  l->addWidget(ed);
  l->addWidget(bt);
  l->addWidget(desc, 1);
  return w;
}

int Inteiro(const QVariant& v) { return TField(v).AsInteger(); }

}  // namespace

TfrmDetalheFormaPgto::TfrmDetalheFormaPgto(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("for_001"), QStringLiteral("sit_001"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Forma de Pagamento"));
  static const char* const kColunas =
      "for_001, emp_001, for_002, dat_001_1, dat_001_2, usu_001_1, usu_001_2, sfi_codigo, b_fiado, id_conta, "
      "b_devolucao, codigo_ecf, b_tef, tipo_integracao, cnpjcred, bandeira_cartao, utiliza_controle_cartao, "
      "id_contacorrente, taxa_cartao, prazo_cartao, emite_fiscal, tipo_fiscal, sit_001";
  qrCadastro->SQL = QStringLiteral("select %1, cast(fn_situacoes(sit_001) as varchar(40)) as desc_status "
                                   "from formapgto where emp_001 = :id_empresa and for_001 = :for_001")
                        .arg(QLatin1String(kColunas));
  QString valores = QLatin1String(kColunas);
  valores.replace(QStringLiteral(", "), QStringLiteral(", :")).prepend(u':');
  qrCadastro->SQLInsert =
      QStringLiteral("insert into formapgto (%1) values (%2)").arg(QLatin1String(kColunas), valores);
  QStringList sets;
  for (const QString& c : QString::fromLatin1(kColunas).split(QStringLiteral(", ")))
    sets << c + QStringLiteral(" = :") + c;
  qrCadastro->SQLUpdate = QStringLiteral("update formapgto set %1 where emp_001 = :OLD_emp_001 and "
                                         "for_001 = :OLD_for_001")
                              .arg(sets.join(QStringLiteral(", ")));
  qrCadastro->SQLDelete =
      QStringLiteral("delete from formapgto where emp_001 = :OLD_emp_001 and for_001 = :OLD_for_001");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from formapgto where emp_001 = :OLD_emp_001 and for_001 = :OLD_for_001 FOR UPDATE NOWAIT");
  for (auto [c, l] : {std::pair{"for_001", "Código"}, {"for_002", "Descrição"},
                      {"sfi_codigo", "Tipo de forma de pagamento"}, {"b_fiado", "Tipo Fiado"},
                      {"b_devolucao", "Tipo Devolução"}, {"codigo_ecf", "Código ECF"},
                      {"b_tef", "Utiliza TEF"}, {"tipo_integracao", "Tipo de Integração"},
                      {"utiliza_controle_cartao", "Controle de cartão"},
                      {"emite_fiscal", "Emite cupom fiscal"}, {"tipo_fiscal", "Tipo fiscal"},
                      {"sit_001", "Status"}})
    qrCadastro->DefineCampo(QString::fromLatin1(c), QString::fromUtf8(l), true);

  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("for_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("for_002"), 40);
  Linha(QStringLiteral("Descrição"), edDescricao);
  cbForma = CampoLista(QStringLiteral("cbForma"), QStringLiteral("sfi_codigo"),
                       {{QStringLiteral("Dinheiro"), 1}, {QStringLiteral("Cheque"), 2},
                        {QStringLiteral("Cartao de Crédito"), 3}, {QStringLiteral("Cartao de Débito"), 4},
                        {QStringLiteral("Crédito Loja"), 5}, {QStringLiteral("Vale Alimentação"), 6},
                        {QStringLiteral("Vale Refeição"), 7}, {QStringLiteral("Vale Presente"), 8},
                        {QStringLiteral("Vale Combustivel"), 9}, {QStringLiteral("Outros"), 10},
                        {QStringLiteral("Sem Pagamento"), 11}});
  Linha(QStringLiteral("Tipo de forma de pagamento"), cbForma);
  cxFiado = CampoLogico(QStringLiteral("cxFiado"), QStringLiteral("Tipo Fiado"), QStringLiteral("b_fiado"));
  formulario->addRow(cxFiado);
  edConta = CampoTexto(QStringLiteral("edConta"), QStringLiteral("id_conta"), 10);
  btBuscaConta = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaConta->setObjectName(QStringLiteral("btBuscaConta"));
  lbDescConta = new QLabel(pnPrincipal);
  lbDescConta->setObjectName(QStringLiteral("lbDescConta"));
  formulario->addRow(QStringLiteral("Conta"), LinhaCodigo(pnPrincipal, edConta, btBuscaConta, lbDescConta));
  cxDevolucao = CampoLogico(QStringLiteral("cxDevolucao"), QStringLiteral("Tipo Devolução"),
                            QStringLiteral("b_devolucao"));
  formulario->addRow(cxDevolucao);
  edCodigoECF = CampoNumero(QStringLiteral("edCodigoECF"), QStringLiteral("codigo_ecf"), 0, false);
  Linha(QStringLiteral("Código ECF"), edCodigoECF);
  cxTEF = CampoLogico(QStringLiteral("cxTEF"), QStringLiteral("Utiliza TEF"), QStringLiteral("b_tef"));
  formulario->addRow(cxTEF);
  cbTipoIntegracao = CampoLista(QStringLiteral("cbTipoIntegracao"), QStringLiteral("tipo_integracao"),
                                {{QStringLiteral("1-Pagamento integrado"), 1},
                                 {QStringLiteral("2-Pagamento não integrado"), 2}});
  Linha(QStringLiteral("Tipo de Integração"), cbTipoIntegracao);
  edCNPJ = CampoTexto(QStringLiteral("edCNPJ"), QStringLiteral("cnpjcred"), 14);
  // Digits only (backspace edits as usual).
  edCNPJ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCNPJ));
  lbCNPJ = Linha(QStringLiteral("CNPJ Credenciadora"), edCNPJ);
  cbBandeira = CampoLista(QStringLiteral("cbBandeira"), QStringLiteral("bandeira_cartao"),
                          {{QStringLiteral("Visa"), QStringLiteral("V")},
                           {QStringLiteral("MasterCard"), QStringLiteral("M")},
                           {QStringLiteral("American Express"), QStringLiteral("A")},
                           {QStringLiteral("Sorocred"), QStringLiteral("S")},
                           {QStringLiteral("DinersClub"), QStringLiteral("D")},
                           {QStringLiteral("Elo"), QStringLiteral("E")},
                           {QStringLiteral("Hipercard"), QStringLiteral("H")},
                           {QStringLiteral("Aura"), QStringLiteral("R")},
                           {QStringLiteral("Cabal"), QStringLiteral("C")},
                           {QStringLiteral("Outro"), QStringLiteral("O")}});
  Linha(QStringLiteral("Bandeira do cartão"), cbBandeira);
  cxControlecartao = CampoLogico(
      QStringLiteral("cxControlecartao"),
      QStringLiteral("Marque essa opção para habilitar o recebimento do cartão em sua conta corrente"),
      QStringLiteral("utiliza_controle_cartao"));
  formulario->addRow(cxControlecartao);
  edContabancaria = CampoTexto(QStringLiteral("edContabancaria"), QStringLiteral("id_contacorrente"), 10);
  btBuscaContabancaria = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaContabancaria->setObjectName(QStringLiteral("btBuscaContabancaria"));
  lbDescContabancaria = new QLabel(pnPrincipal);
  lbDescContabancaria->setObjectName(QStringLiteral("lbDescContabancaria"));
  formulario->addRow(QStringLiteral("Conta"),
                     LinhaCodigo(pnPrincipal, edContabancaria, btBuscaContabancaria, lbDescContabancaria));
  edTaxa = CampoNumero(QStringLiteral("edTaxa"), QStringLiteral("taxa_cartao"), 2, false);
  Linha(QStringLiteral("Taxa do cartão"), edTaxa);
  edPrazo = CampoNumero(QStringLiteral("edPrazo"), QStringLiteral("prazo_cartao"), 0, false);
  Linha(QStringLiteral("Prazo"), edPrazo);
  cxFiscal = CampoLogico(QStringLiteral("cxFiscal"), QStringLiteral("Emite cupom fiscal"),
                         QStringLiteral("emite_fiscal"));
  formulario->addRow(cxFiscal);
  cbTipoFiscal = CampoLista(QStringLiteral("cbTipoFiscal"), QStringLiteral("tipo_fiscal"),
                            {{QString(), 0}, {QStringLiteral("SAT"), 1}, {QStringLiteral("ECF"), 2},
                             {QStringLiteral("NFCE"), 3}});
  formulario->addRow(cbTipoFiscal);

  acBuscaConta = new QAction(this);
  acBuscaConta->setObjectName(QStringLiteral("acBuscaConta"));
  acBuscaContabancaria = new QAction(this);
  acBuscaContabancaria->setObjectName(QStringLiteral("acBuscaContabancaria"));
  connect(acBuscaConta, &QAction::triggered, this, Evento([this] { acBuscaContaExecute(); }));
  connect(acBuscaContabancaria, &QAction::triggered, this, Evento([this] { acBuscaContabancariaExecute(); }));
  connect(btBuscaConta, &QPushButton::clicked, acBuscaConta, &QAction::trigger);
  connect(btBuscaContabancaria, &QPushButton::clicked, acBuscaContabancaria, &QAction::trigger);
  // After the bindings: the column already holds the control's value.
  connect(cbForma, &QComboBox::currentIndexChanged, this, Evento([this] { cbFormaChange(); }));
  connect(cxFiado, &QCheckBox::clicked, this, Evento([this] { cxFiadoClick(); }));
  connect(cxDevolucao, &QCheckBox::clicked, this, Evento([this] { cxFiadoClick(); }));
  connect(cxControlecartao, &QCheckBox::clicked, this, Evento([this] { cxControlecartaoClick(); }));
  connect(cxFiscal, &QCheckBox::clicked, this, Evento([this] { cxFiscalPropertiesChange(); }));
  connect(edContabancaria, &QLineEdit::editingFinished, this, Evento([this] { edContabancariaExit(); }));
  connect(edConta, &QLineEdit::editingFinished, this, Evento([this] { edContaExit(); }));
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { HabilitaConta(); });

  fiscal_visivel_ = LerConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), false);
  AbreRegistro();
}

void TfrmDetalheFormaPgto::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("for_001"), ProximoCodigo(QStringLiteral("formapgto"), QStringLiteral("for_001"),
                                                      SessaoAtual.iEmp, QStringLiteral("emp_001")));
  DefineValor(QStringLiteral("dat_001_1"), DataHoraServidor());
  DefineValor(QStringLiteral("sit_001"), 4);
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("b_fiado"), false);
  DefineValor(QStringLiteral("b_devolucao"), false);
  DefineValor(QStringLiteral("bandeira_cartao"), QStringLiteral("O"));
  DefineValor(QStringLiteral("codigo_ecf"), 1);
  DefineValor(QStringLiteral("b_tef"), false);
  DefineValor(QStringLiteral("utiliza_controle_cartao"), false);
  DefineValor(QStringLiteral("emite_fiscal"), false);
  DefineValor(QStringLiteral("tipo_fiscal"), 0);
  DefineValor(QStringLiteral("tipo_integracao"), 2);
  qrCadastroAfterScroll();
}

void TfrmDetalheFormaPgto::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmDetalheFormaPgto::FormShow() {
  cxFiscal->setVisible(fiscal_visivel_);
  if (!fiscal_visivel_) {
    cbTipoFiscal->setVisible(false);
    if (Editando()) {
      DefineValor(QStringLiteral("emite_fiscal"), false);
      DefineValor(QStringLiteral("tipo_fiscal"), 0);
    }
  }
  if (Editando()) edDescricao->setFocus();
}

void TfrmDetalheFormaPgto::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  if (!fiscal_visivel_) {
    DefineValor(QStringLiteral("emite_fiscal"), false);
    DefineValor(QStringLiteral("tipo_fiscal"), 0);
  }
  edDescricao->setFocus();
}

void TfrmDetalheFormaPgto::btEditarClick() {
  TfrmCadastroRegistro::btEditarClick();
  if (!TField(Valor(QStringLiteral("emite_fiscal"))).AsBoolean()) {
    DefineValor(QStringLiteral("tipo_fiscal"), 0);
    cbTipoFiscal->setVisible(false);
  }
  edDescricao->setFocus();
}

void TfrmDetalheFormaPgto::qrCadastroAfterScroll() {
  cbFormaChange();
  HabilitaConta();
  cbTipoFiscal->setVisible(fiscal_visivel_ && TField(Valor(QStringLiteral("emite_fiscal"))).AsBoolean());
  const bool controle = TField(Valor(QStringLiteral("utiliza_controle_cartao"))).AsBoolean();
  for (QWidget* w : {static_cast<QWidget*>(edContabancaria), static_cast<QWidget*>(btBuscaContabancaria),
                     static_cast<QWidget*>(edTaxa), static_cast<QWidget*>(edPrazo)})
    w->setEnabled(controle);
  if (!Valor(QStringLiteral("id_conta")).isNull()) qrCadastroid_contaChange();
  else lbDescConta->clear();
  MostraDescricaoContaCorrente();
}

void TfrmDetalheFormaPgto::cbFormaChange() {
  const bool cartao = FormaCartao(TField(Valor(QStringLiteral("sfi_codigo"))).AsInteger());
  lbCNPJ->setVisible(cartao);
  edCNPJ->setVisible(cartao);
}

void TfrmDetalheFormaPgto::HabilitaConta() {
  const bool ativa = Editando() && TField(Valor(QStringLiteral("b_fiado"))).AsBoolean();
  edConta->setEnabled(ativa);
  btBuscaConta->setEnabled(ativa);
}

void TfrmDetalheFormaPgto::cxFiadoClick() { HabilitaConta(); }

void TfrmDetalheFormaPgto::cxControlecartaoClick() {
  const bool controle = cxControlecartao->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(edContabancaria), static_cast<QWidget*>(btBuscaContabancaria),
                     static_cast<QWidget*>(edTaxa), static_cast<QWidget*>(edPrazo)})
    w->setEnabled(controle);
  if (!controle) {
    DefineValor(QStringLiteral("id_contacorrente"), QVariant());
    DefineValor(QStringLiteral("prazo_cartao"), QVariant());
    DefineValor(QStringLiteral("taxa_cartao"), QVariant());
    lbDescContabancaria->clear();
  }
}

void TfrmDetalheFormaPgto::cxFiscalPropertiesChange() {
  if (!Editando()) return;
  if (cxFiscal->isChecked()) {
    cbTipoFiscal->setVisible(true);
  } else {
    DefineValor(QStringLiteral("tipo_fiscal"), 0);
    cbTipoFiscal->setVisible(false);
  }
}

void TfrmDetalheFormaPgto::qrCadastroid_contaChange() {
  const QVariant v = Valor(QStringLiteral("id_conta"));
  bool ok = false;
  const int id = TField(v).AsString().toInt(&ok);
  const std::optional<QString> d = ok ? DescricaoConta(id, SessaoAtual.iEmp) : std::nullopt;
  if (d) {
    lbDescConta->setText(*d);
  } else {
    MostraAviso(QStringLiteral("Conta não encontrada(o)!"));
    lbDescConta->clear();
    if (Editando()) {
      // The change is taken back: an unknown or inactive account is never stored.
      DefineValor(QStringLiteral("id_conta"), QVariant());
      edConta->setFocus();
      Abort();
    }
  }
  cbFormaChange();
}

void TfrmDetalheFormaPgto::edContaExit() {
  if (!Editando()) return;
  const QString t = edConta->text().trimmed();
  if (t.isEmpty()) {
    lbDescConta->clear();
    return;
  }
  bool ok = false;
  const int id = t.toInt(&ok);
  if (ok) DefineValor(QStringLiteral("id_conta"), id);
  qrCadastroid_contaChange();
}

void TfrmDetalheFormaPgto::MostraDescricaoContaCorrente() {
  const QVariant v = Valor(QStringLiteral("id_contacorrente"));
  const std::optional<QString> d =
      v.isNull() ? std::nullopt : DescricaoContaCorrente(TField(v).AsInteger(), SessaoAtual.iEmp);
  lbDescContabancaria->setText(d.value_or(QString()));
}

void TfrmDetalheFormaPgto::edContabancariaExit() {
  if (!Editando()) return;
  const QString t = edContabancaria->text().trimmed();
  if (t.isEmpty()) {
    lbDescContabancaria->clear();
    return;
  }
  bool ok = false;
  const int id = t.toInt(&ok);
  if (!ok) {
    MostraInformacao(QStringLiteral("Codigo da conta bancaria inválido!"));
    lbDescContabancaria->clear();
    return;
  }
  if (const std::optional<QString> d = DescricaoContaCorrente(id, SessaoAtual.iEmp)) {
    DefineValor(QStringLiteral("id_contacorrente"), id);
    lbDescContabancaria->setText(*d);
  } else {
    MostraInformacao(QStringLiteral("Conta corrente não encontrado!"));
    DefineValor(QStringLiteral("id_contacorrente"), QVariant());
    lbDescContabancaria->clear();
    edContabancaria->setFocus();
  }
}

void TfrmDetalheFormaPgto::acBuscaContaExecute() {
  if (!Editando()) return;
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" select id_conta, descricao,  cast(fn_situacoes(id_situacao) as "
                                         "varchar(100)) as situacao from conta "),
                          {0, 1, 2}, {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" id_situacao=4 and id_empresa=%1").arg(SessaoAtual.iEmp), 0, 0,
                          false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  DefineValor(QStringLiteral("id_conta"), busca.valor_retorno.toInt());
  qrCadastroid_contaChange();
}

void TfrmDetalheFormaPgto::acBuscaContabancariaExecute() {
  if (!Editando() || !cxControlecartao->isChecked()) return;
  TfrmBuscaRegistro busca(this, QStringLiteral("select id_contacorrente, banco, conta,titular from contacorrente "),
                          {0, 1, 2, 3},
                          {QStringLiteral("Código"), QStringLiteral("Banco"), QStringLiteral("Conta"),
                           QStringLiteral("Titular")},
                          0, 1, QStringLiteral(" id_situacao=4 and id_empresa=%1").arg(SessaoAtual.iEmp), 0, 0,
                          false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  DefineValor(QStringLiteral("id_contacorrente"), busca.valor_retorno.toInt());
  MostraDescricaoContaCorrente();
}

TDadosFormaPgto TfrmDetalheFormaPgto::Dados() {
  TDadosFormaPgto d;
  d.sfi_codigo = Inteiro(Valor(QStringLiteral("sfi_codigo")));
  d.utiliza_controle_cartao = TField(Valor(QStringLiteral("utiliza_controle_cartao"))).AsBoolean();
  d.taxa_cartao = Valor(QStringLiteral("taxa_cartao"));
  d.prazo_cartao = Valor(QStringLiteral("prazo_cartao"));
  d.id_contacorrente = Valor(QStringLiteral("id_contacorrente"));
  d.emite_fiscal = TField(Valor(QStringLiteral("emite_fiscal"))).AsBoolean();
  d.tipo_fiscal = Inteiro(Valor(QStringLiteral("tipo_fiscal")));
  d.tipo_integracao = Inteiro(Valor(QStringLiteral("tipo_integracao")));
  d.cnpjcred = TField(Valor(QStringLiteral("cnpjcred"))).AsString();
  d.b_fiado = TField(Valor(QStringLiteral("b_fiado"))).AsBoolean();
  d.id_conta = Valor(QStringLiteral("id_conta"));
  return d;
}

QWidget* TfrmDetalheFormaPgto::Campo(CampoFormaPgto c) {
  switch (c) {
    case CampoFormaPgto::TaxaCartao: return edTaxa;
    case CampoFormaPgto::PrazoCartao: return edPrazo;
    case CampoFormaPgto::ContaCorrente: return edContabancaria;
    case CampoFormaPgto::TipoFiscal: return cbTipoFiscal;
    case CampoFormaPgto::TipoIntegracao: return cbTipoIntegracao;
    case CampoFormaPgto::CNPJ: return edCNPJ;
    case CampoFormaPgto::Conta: return edConta;
  }
  return nullptr;
}

void TfrmDetalheFormaPgto::btSalvarClick() {
  // The edit being typed in gives up the focus, so its value is stored.
  btSalvar->setFocus();
  if (!Editando()) return;
  TDadosFormaPgto d = Dados();
  const std::optional<TRecusaFormaPgto> r = VerificaSalvarFormaPgto(d);
  if (d.cnpjcred.isEmpty() && !Valor(QStringLiteral("cnpjcred")).isNull())
    DefineValor(QStringLiteral("cnpjcred"), QVariant());
  if (r) {
    MostraAviso(r->mensagem, kTituloAlerta);
    if (QWidget* w = Campo(r->campo)) w->setFocus();
    Abort();
  }
  TfrmCadastroRegistro::btSalvarClick();
}

void TfrmDetalheFormaPgto::ValidaRegistroFinal() {
  if (const std::optional<TRecusaFormaPgto> r = VerificaFiadoFormaPgto(Dados())) {
    MostraInformacao(r->mensagem);
    edConta->setFocus();
    Abort();
  }
}
