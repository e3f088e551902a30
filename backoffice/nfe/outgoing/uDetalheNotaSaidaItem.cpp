#include "uDetalheNotaSaidaItem.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uNotaSaidaTotais.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheNotaSaidaItem::TfrmDetalheNotaSaidaItem(QWidget* Sender, int id_nota, int id_tabela,
                                                   bool ultima_flag_efetuar_, TQueryCadastro* nota)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), id_tabela),
      regras(id_nota, ConexaoPrincipal()),
      ultima_flag_efetuar(ultima_flag_efetuar_),
      nota_(nota) {
  setObjectName(QStringLiteral("frmDetalheNotaSaidaItem"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Saida - Item"));
  permite_novo = permite_editar = permite_excluir = false;
  TRegrasNotaSaidaItem::PreparaConsulta(*qrCadastro);
  qrCadastro->SetParam(QStringLiteral("id_nota_saida"), id_nota);

  edProduto = LinhaCodigo(QStringLiteral("edProduto"), QStringLiteral("id_material"), 10, QStringLiteral("Produto"),
                          nullptr, btBuscaProduto);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao_material"), 0);
  FixaSomenteLeitura(edDescricao);
  Linha(QStringLiteral("Descrição"), edDescricao);
  edCodigo = CampoTexto(QStringLiteral("edCodigo"), QStringLiteral("codigo_material"), 0);
  FixaSomenteLeitura(edCodigo);
  Linha(QStringLiteral("Código"), edCodigo);
  edEstoque = CampoNumero(QStringLiteral("edEstoque"), QStringLiteral("estoque"), 3, true);
  FixaSomenteLeitura(edEstoque);
  Linha(QStringLiteral("Estoque"), edEstoque);
  edNumeracao = CampoTexto(QStringLiteral("edNumeracao"), QStringLiteral("numeracao"), 100);
  Linha(QStringLiteral("Numeração"), edNumeracao);
  edSerial = CampoTexto(QStringLiteral("edSerial"), QStringLiteral("serial"), 100);
  Linha(QStringLiteral("Serial"), edSerial);
  edUnidade = CampoTexto(QStringLiteral("edUnidade"), QStringLiteral("unidade"), 3);
  Linha(QStringLiteral("Unidade"), edUnidade);
  edNCM = CampoTexto(QStringLiteral("edNCM"), QStringLiteral("ncm"), 10);
  Linha(QStringLiteral("NCM"), edNCM);
  edComplemento = CampoTexto(QStringLiteral("edComplemento"), QStringLiteral("complemento_descricao"), 200);
  Linha(QStringLiteral("Complemento"), edComplemento);
  edCodigoANP = CampoTexto(QStringLiteral("edCodigoANP"), QStringLiteral("codigo_anp"), 20);
  Linha(QStringLiteral("Código ANP"), edCodigoANP);

  // Valores
  edQuantidade = Numero(QStringLiteral("edQuantidade"), QStringLiteral("quantidade"), 3, QStringLiteral("Quantidade"));
  edValorUnitario =
      Numero(QStringLiteral("edValorUnitario"), QStringLiteral("valor_unitario"), 4, QStringLiteral("Valor Unitário"));
  edTotal = Calculado(QStringLiteral("edTotal"), QStringLiteral("Total"));
  edDesconto = Numero(QStringLiteral("edDesconto"), QStringLiteral("valor_desconto"), 2, QStringLiteral("Desconto"));
  edSubtotal = Calculado(QStringLiteral("edSubtotal"), QStringLiteral("Subtotal"));
  edDespesas =
      Numero(QStringLiteral("edDespesas"), QStringLiteral("valor_despesas"), 2, QStringLiteral("Outras Despesas"));
  edDescontoPerc = Calculado(QStringLiteral("edDescontoPerc"), QStringLiteral("% Desconto"));

  // ICMS: with automatic calculation off every value here is typed.
  edIcmsAliq = Numero(QStringLiteral("edIcmsAliq"), QStringLiteral("icms_aliq"), 2, QStringLiteral("Alíquota ICMS"));
  edIcmsBase = Numero(QStringLiteral("edIcmsBase"), QStringLiteral("valor_base_icms"), 2, QStringLiteral("Base ICMS"));
  edIcmsReducao = Numero(QStringLiteral("edIcmsReducao"), QStringLiteral("icms_aliq_reducao"), 2,
                         QStringLiteral("Redução Base ICMS"));
  // The reduction follows the tax code alone.
  FixaSomenteLeitura(edIcmsReducao);
  edIcmsValor = Numero(QStringLiteral("edIcmsValor"), QStringLiteral("valor_icms"), 2, QStringLiteral("Valor ICMS"));

  // Classificação
  edCST = LinhaCodigo(QStringLiteral("edCST"), QStringLiteral("cst"), 3, QStringLiteral("CST"), &edCSTDescricao,
                      btBuscaCST);
  edCFOP = LinhaCodigo(QStringLiteral("edCFOP"), QStringLiteral("cfop"), 4, QStringLiteral("CFOP"), &edCFOPDescricao,
                       btBuscaCFOP);
  edCSOSN = LinhaCodigo(QStringLiteral("edCSOSN"), QStringLiteral("csosn"), 3, QStringLiteral("CSOSN"),
                        &edCSOSNDescricao, btBuscaCSOSN);
  edCSTPIS = LinhaCodigo(QStringLiteral("edCSTPIS"), QStringLiteral("cst_pis"), 2, QStringLiteral("CST PIS"),
                         &edCSTPISDescricao, btBuscaCSTPIS);
  edCSTCOFINS = LinhaCodigo(QStringLiteral("edCSTCOFINS"), QStringLiteral("cst_cofins"), 2,
                            QStringLiteral("CST COFINS"), &edCSTCOFINSDescricao, btBuscaCSTCOFINS);
  edCEST = LinhaCodigo(QStringLiteral("edCEST"), QStringLiteral("cest"), 7, QStringLiteral("CEST"), &edCESTDescricao,
                       btBuscaCEST);

  // Substituição Tributária, Isentas, IPI, Peso Unitário, PIS, COFINS
  edMVA = Numero(QStringLiteral("edMVA"), QStringLiteral("mvast"), 2, QStringLiteral("MVA ST"));
  edAliqST = Numero(QStringLiteral("edAliqST"), QStringLiteral("icms_aliq_sub"), 2, QStringLiteral("Alíquota ST"));
  edBaseST = Numero(QStringLiteral("edBaseST"), QStringLiteral("valor_base_icms_sub"), 2, QStringLiteral("Base ST"));
  edValorST = Numero(QStringLiteral("edValorST"), QStringLiteral("valor_icms_sub"), 2, QStringLiteral("Valor ST"));
  edIsentas = Numero(QStringLiteral("edIsentas"), QStringLiteral("valor_icms_isento"), 2, QStringLiteral("Isentas"));
  edNaoTributadas = Numero(QStringLiteral("edNaoTributadas"), QStringLiteral("valor_icms_nao_trib"), 2,
                           QStringLiteral("Não Tributadas"));
  edTipoIPI = Numero(QStringLiteral("edTipoIPI"), QStringLiteral("tipo_ipi"), 0, QStringLiteral("Tipo IPI"));
  edIpiAliq = Numero(QStringLiteral("edIpiAliq"), QStringLiteral("ipi_aliq"), 2, QStringLiteral("Alíquota IPI"));
  edIpiValor = Numero(QStringLiteral("edIpiValor"), QStringLiteral("valor_ipi"), 2, QStringLiteral("Valor IPI"));
  edIpiBase = Numero(QStringLiteral("edIpiBase"), QStringLiteral("valor_base_ipi"), 2, QStringLiteral("Base IPI"));
  edPesoBruto =
      Numero(QStringLiteral("edPesoBruto"), QStringLiteral("peso_unitario_bruto"), 3, QStringLiteral("Peso Bruto"));
  edPesoLiquido = Numero(QStringLiteral("edPesoLiquido"), QStringLiteral("peso_unitario_liquido"), 3,
                         QStringLiteral("Peso Líquido"));
  edBasePisCofins = Numero(QStringLiteral("edBasePisCofins"), QStringLiteral("valor_base_pis_cofins"), 2,
                           QStringLiteral("Base PIS / COFINS"));
  edPisAliq = Numero(QStringLiteral("edPisAliq"), QStringLiteral("pis_aliq"), 2, QStringLiteral("Alíquota PIS"));
  edPisValor = Numero(QStringLiteral("edPisValor"), QStringLiteral("valor_pis"), 2, QStringLiteral("Valor PIS"));
  edCofinsAliq =
      Numero(QStringLiteral("edCofinsAliq"), QStringLiteral("cofins_aliq"), 2, QStringLiteral("Alíquota COFINS"));
  edCofinsValor =
      Numero(QStringLiteral("edCofinsValor"), QStringLiteral("valor_cofins"), 2, QStringLiteral("Valor COFINS"));
  ckEfetuarCalculos = CampoLogico(QStringLiteral("ckEfetuarCalculos"),
                                  QStringLiteral("Efetuar cálculos de bases e impostos automaticamente"),
                                  QStringLiteral("efetuar_calculos"));
  formulario->addRow(ckEfetuarCalculos);

  connect(edProduto, &QLineEdit::editingFinished, this, Evento([this] { edProdutoExit(); }));
  const std::pair<QLineEdit*, const char*> codigos[] = {{edCST, "cst"},         {edCFOP, "cfop"},
                                                        {edCSOSN, "csosn"},     {edCSTPIS, "cst_pis"},
                                                        {edCSTCOFINS, "cst_cofins"}, {edCEST, "cest"}};
  for (const auto& [ed, campo] : codigos) {
    const QString c = QString::fromLatin1(campo);
    connect(ed, &QLineEdit::editingFinished, this, Evento([this, c] { CodigoExit(c); }));
  }
  const std::pair<QPushButton*, const char*> buscas[] = {{btBuscaCST, "cst"},         {btBuscaCFOP, "cfop"},
                                                         {btBuscaCSOSN, "csosn"},     {btBuscaCSTPIS, "cst_pis"},
                                                         {btBuscaCSTCOFINS, "cst_cofins"}, {btBuscaCEST, "cest"}};
  for (const auto& [bt, campo] : buscas) {
    const QString c = QString::fromLatin1(campo);
    connect(bt, &QPushButton::clicked, this, Evento([this, c] { acBuscaCodigoExecute(c); }));
  }
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { acBuscaProdutoExecute(); }));
  // A click, not a state change: showing a stored line must not clear its taxes.
  connect(ckEfetuarCalculos, &QCheckBox::clicked, this, Evento([this] { ckEfetuarCalculosClick(); }));
  // Every change of the line recomputes it, as a data set's calculated fields do.
  connect(qrCadastro, &TQueryCadastro::DataChange, this, Evento([this] {
            regras.Recalcula(*qrCadastro, [this](const QString& campo, double valor) {
              if (campo == QLatin1String("valor_subtotal"))
                subtotal_ = valor;
              else
                perc_ = valor, percCalculado_ = true;
            });
            MostraCalculados();
          }));

  AbreRegistro();
  if (id_tabela != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
}

QLineEdit* TfrmDetalheNotaSaidaItem::Numero(const QString& nome, const QString& campo, int casas,
                                            const QString& caption) {
  QLineEdit* ed = CampoNumero(nome, campo, casas, false);
  Linha(caption, ed);
  return ed;
}

QLineEdit* TfrmDetalheNotaSaidaItem::Calculado(const QString& nome, const QString& caption) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setReadOnly(true);
  ed->setAlignment(Qt::AlignRight);
  Linha(caption, ed);
  return ed;
}

QLineEdit* TfrmDetalheNotaSaidaItem::LinhaCodigo(const QString& nome, const QString& campo, int tamanho,
                                                 const QString& caption, QLineEdit** descricao, QPushButton*& busca) {
  QLineEdit* ed = CampoTexto(nome, campo, tamanho);
  busca = new QPushButton(QStringLiteral("..."), pnPrincipal);
  busca->setObjectName(QStringLiteral("btBusca") + nome.mid(2));
  busca->setAutoDefault(false);
  if (descricao) {
    *descricao = CampoTexto(nome + QStringLiteral("Descricao"), campo + QStringLiteral("_descricao"), 0);
    FixaSomenteLeitura(*descricao);
  }
  auto* w = new QWidget(pnPrincipal);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  ed->setParent(w);
  busca->setParent(w);
  ed->setMaximumWidth(110);
  l->addWidget(ed);
  l->addWidget(busca);
  if (descricao) {
    (*descricao)->setParent(w);
    l->addWidget(*descricao, 1);
  } else {
    l->addStretch(1);
  }
  auto* label = new QLabel(caption, pnPrincipal);
  label->setObjectName(QStringLiteral("lb") + nome.mid(2));
  formulario->addRow(label, w);
  return ed;
}

void TfrmDetalheNotaSaidaItem::MostraCalculados() {
  if (!qrCadastro->Active()) return;
  const TFormatoBR& f = FormatoBR();
  const TQueryCadastro::Campo* total = qrCadastro->FindField(QStringLiteral("valor_total"));
  const TQueryCadastro::Campo* perc = qrCadastro->FindField(QStringLiteral("valor_desconto_perc"));
  edTotal->setText(f.FormataNumero(total && !total->Valor.isNull() ? total->Valor.toDouble() : 0.0, 2));
  edSubtotal->setText(f.FormataNumero(subtotal_, 2));
  edDescontoPerc->setText(
      f.FormataNumero(percCalculado_ ? perc_ : (perc && !perc->Valor.isNull() ? perc->Valor.toDouble() : 0.0), 2));
  // The bases and taxes the recomputation writes while another field is typed:
  // their edits show the new value, but an edit whose text already reads as its
  // value (being typed, "1," for 1) keeps it.
  const std::pair<QLineEdit*, const char*> calculados[] = {
      {edIcmsReducao, "icms_aliq_reducao"}, {edIcmsBase, "valor_base_icms"},
      {edIcmsValor, "valor_icms"},          {edBasePisCofins, "valor_base_pis_cofins"},
      {edPisValor, "valor_pis"},            {edCofinsValor, "valor_cofins"}};
  for (const auto& [ed, campo] : calculados) {
    const TQueryCadastro::Campo* c = qrCadastro->FindField(QString::fromLatin1(campo));
    if (!c) continue;
    const std::optional<double> lido = f.LeNumero(ed->text());
    if (c->Valor.isNull() ? !lido : (lido && EmCentavos(*lido) == EmCentavos(c->Valor.toDouble()))) continue;
    const QSignalBlocker bloqueio(ed);
    ed->setText(c->Valor.isNull() ? QString() : f.FormataNumero(c->Valor.toDouble(), 2));
  }
}

void TfrmDetalheNotaSaidaItem::qrCadastroNewRecord() { regras.NovoItem(*qrCadastro, ultima_flag_efetuar); }

void TfrmDetalheNotaSaidaItem::qrCadastroAfterScroll() {
  // The percentage of a row only read comes from the select again.
  percCalculado_ = false;
  MostraCalculados();
}

void TfrmDetalheNotaSaidaItem::edProdutoExit() {
  if (!Editando()) return;
  if (const std::optional<QString> recusa = TRegrasNotaSaidaItem::VerificaCodigoProduto(edProduto->text())) {
    MostraAviso(*recusa);
    // Nothing that is no id reaches the line; the save then asks for one.
    qrCadastro->SetValue(QStringLiteral("id_material"), QVariant());
    edProduto->setFocus();
    Abort();
  }
  regras.ProdutoAlterado(*qrCadastro);
}

void TfrmDetalheNotaSaidaItem::CodigoExit(const QString& campo) {
  if (Editando()) regras.CodigoAlterado(*qrCadastro, campo);
}

void TfrmDetalheNotaSaidaItem::ckEfetuarCalculosClick() {
  if (Editando()) regras.EfetuarCalculosAlterado(*qrCadastro, ckEfetuarCalculos->isChecked());
}

void TfrmDetalheNotaSaidaItem::ValidaRegistroFinal() {
  const std::optional<TRecusaNotaSaidaItem> recusa = regras.VerificaSalvar(*qrCadastro);
  if (!recusa) return;
  MostraAviso(recusa->mensagem);
  QLineEdit* foco = recusa->campo == CampoNotaSaidaItem::PesoLiquido ? edPesoLiquido : edDesconto;
  if (foco->isEnabled()) foco->setFocus();
  Abort();
}

void TfrmDetalheNotaSaidaItem::Fecha() {
  if (fechado_) return;
  fechado_ = true;
  TRegrasNotaSaidaItem::AoFechar(*qrCadastro, nota_);
}

void TfrmDetalheNotaSaidaItem::btSalvarClick() {
  try {
    regras.Salva(*qrCadastro, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  } catch (const Exception& e) {
    // Sent or removed elsewhere meanwhile: nothing was written.
    if (QString::fromUtf8(e.what()) != TextoNotaSaidaNaoEditavel()) throw;
    MostraAviso(TextoNotaSaidaNaoEditavel());
    reject();
    return;
  }
  if (qrCadastro->State() != Estado::Navegando) return;
  Fecha();
  accept();
}

void TfrmDetalheNotaSaidaItem::btCancelarClick() {
  // The line as it was typed decides the header's text, as when it is closed.
  Fecha();
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}

void TfrmDetalheNotaSaidaItem::closeEvent(QCloseEvent* e) {
  Fecha();
  TfrmCadastroRegistro::closeEvent(e);
}

void TfrmDetalheNotaSaidaItem::Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis,
                                     const QStringList& captions, int retorno, int filtro, const QString& where,
                                     int largura, int altura, const QString& campo,
                                     const std::function<void()>& muda) {
  if (!Editando()) return;
  edit->setFocus();
  TfrmBuscaRegistro busca(this, sql, visiveis, captions, retorno, filtro, where, largura, altura, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  qrCadastro->SetValue(campo, busca.valor_retorno);
  muda();
}

void TfrmDetalheNotaSaidaItem::acBuscaProdutoExecute() {
  Busca(edProduto,
        QStringLiteral("select * from (select m.mat_001, m.mat_004, m.mat_003, c.cat_002, u.uni_002, m.mat_008, "
                       "m.emp_001, m.sit_001 from materiais m left join categoria c on c.cat_001 = m.cat_001 and "
                       "c.emp_001 = m.emp_001 left join unidades u on u.uni_001 = m.uni_001 and "
                       "u.emp_001 = m.emp_001) produtos "),
        {1, 2, 3, 4, 5},
        {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"), QStringLiteral("Unidade"),
         QStringLiteral("Preço")},
        0, 0, QStringLiteral(" sit_001 = 4 and emp_001 = %1").arg(SessaoAtual.iEmp), 800, 500,
        QStringLiteral("id_material"), [this] { regras.ProdutoAlterado(*qrCadastro); });
}

void TfrmDetalheNotaSaidaItem::acBuscaCodigoExecute(const QString& campo) {
  struct Tabela {
    const char* campo;
    const char* sql;
    const char* caption;
    QLineEdit* TfrmDetalheNotaSaidaItem::*edit;
  };
  static const Tabela tabelas[] = {
      {"cfop", "select cfop_codigo, cfop_descricao from cfop", "CFOP", &TfrmDetalheNotaSaidaItem::edCFOP},
      {"cst", "select icm_codigo, icm_descricao from cst_icms", "CST", &TfrmDetalheNotaSaidaItem::edCST},
      {"csosn", "select cso_codigo, cso_descricao from csosn_icms", "CSOSN", &TfrmDetalheNotaSaidaItem::edCSOSN},
      {"cst_pis", "select pis_codigo, pis_descricao, emp_001 from cst_pis", "CST PIS",
       &TfrmDetalheNotaSaidaItem::edCSTPIS},
      {"cst_cofins", "select cof_codigo, cof_descricao, emp_001 from cst_cofins", "CST COFINS",
       &TfrmDetalheNotaSaidaItem::edCSTCOFINS},
      {"cest", "select cest_codigo, ncm_codigo, cest_descricao from cest", "CEST", &TfrmDetalheNotaSaidaItem::edCEST},
  };
  for (const Tabela& t : tabelas) {
    if (campo != QLatin1String(t.campo)) continue;
    const bool cest = campo == QLatin1String("cest");
    const bool daEmpresa = campo == QLatin1String("cst_pis") || campo == QLatin1String("cst_cofins");
    QStringList captions{QString::fromLatin1(t.caption)};
    if (cest) captions << QStringLiteral("NCM");
    captions << QStringLiteral("Descrição");
    Busca(this->*t.edit, QString::fromLatin1(t.sql), cest ? QList<int>{0, 1, 2} : QList<int>{0, 1}, captions, 0,
          cest ? 2 : 1, daEmpresa ? QStringLiteral(" emp_001 = %1").arg(SessaoAtual.iEmp) : QString(), 0, 0, campo,
          [this, campo] { regras.CodigoAlterado(*qrCadastro, campo); });
    return;
  }
}
