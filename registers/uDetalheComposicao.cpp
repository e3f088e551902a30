#include "uDetalheComposicao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uFormatoBR.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"
#include "uMovimentoEstoque.h"

namespace {

QList<std::pair<QString, QVariant>> ItensComposicao(const QString& sql) {
  TQuery q;
  AbreSQL(q, sql, {SessaoAtual.iEmp});
  QList<std::pair<QString, QVariant>> itens;
  for (; !q.Eof(); q.Next()) itens.append({q.Fields(1).AsString(), q.Fields(0).Value()});
  return itens;
}

}  // namespace

double EstoqueComposicaoSetor(int id_composicao, const QVariant& id_setor) {
  double estoque = 0;
  if (!id_setor.isNull())
    BuscaFloat(estoque,
               QStringLiteral("select quantidade from setor_estoque_composicao where id_composicao = :id and "
                              "id_setor = :setor and id_empresa = :emp"),
               {}, false, {id_composicao, id_setor, SessaoAtual.iEmp});
  return estoque;
}

TfrmDetalheComposicao::TfrmDetalheComposicao(QWidget* Sender, int id_composicao)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_composicao"), QStringLiteral("id_situacao"), id_composicao) {
  setWindowTitle(QStringLiteral("Cadastro de Ingrediente/Item de Composição"));
  qrCadastro->SQL = QStringLiteral(
      "select c.id_composicao, c.descricao, c.valor_custo, c.estoque_minimo, c.id_situacao, c.id_empresa, "
      "c.id_unidade, c.rendimento, c.codigo_ref, c.id_setor, c.fracao, coalesce(s.quantidade, 0) as estoque "
      "from composicao c left join setor_estoque_composicao s on s.id_composicao = c.id_composicao "
      "and s.id_empresa = c.id_empresa and s.id_setor = c.id_setor "
      "where c.id_composicao = :id_composicao and c.id_empresa = :id_empresa");
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into composicao (id_composicao, descricao, valor_custo, estoque_minimo, id_situacao, id_empresa, "
      "id_unidade, rendimento, codigo_ref, id_setor, fracao) values (:id_composicao, :descricao, :valor_custo, "
      ":estoque_minimo, :id_situacao, :id_empresa, :id_unidade, :rendimento, :codigo_ref, :id_setor, :fracao)");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update composicao set id_composicao = :id_composicao, descricao = :descricao, valor_custo = :valor_custo, "
      "estoque_minimo = :estoque_minimo, id_situacao = :id_situacao, id_empresa = :id_empresa, "
      "id_unidade = :id_unidade, rendimento = :rendimento, codigo_ref = :codigo_ref, id_setor = :id_setor, "
      "fracao = :fracao where id_composicao = :OLD_id_composicao and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete = QStringLiteral(
      "delete from composicao where id_composicao = :OLD_id_composicao and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from composicao where id_composicao = :OLD_id_composicao and id_empresa = :OLD_id_empresa "
      "FOR UPDATE NOWAIT");
  qrCadastro->DefineCampo(QStringLiteral("id_composicao"), QStringLiteral("Código"), true);
  qrCadastro->DefineCampo(QStringLiteral("id_empresa"), QStringLiteral("Empresa"), true);
  qrCadastro->DefineCampo(QStringLiteral("id_unidade"), QStringLiteral("Unidade de Medida"), true);
  qrCadastro->DefineCampo(QStringLiteral("id_setor"), QStringLiteral("Setor de estoque"), true);

  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_composicao"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 100);
  Linha(QStringLiteral("Descrição"), edDescricao);
  edValorCusto = CampoNumero(QStringLiteral("edValorCusto"), QStringLiteral("valor_custo"), 2, false);
  Linha(QStringLiteral("Valor Custo"), edValorCusto);
  edEstoqueMinimo = CampoNumero(QStringLiteral("edEstoqueMinimo"), QStringLiteral("estoque_minimo"), 3, false);
  Linha(QStringLiteral("Estoque Mínimo"), edEstoqueMinimo);
  cbUnidade = CampoLista(QStringLiteral("cbUnidade"), QStringLiteral("id_unidade"),
                         ItensComposicao(QStringLiteral("select uni_001, uni_003 || ' - ' || uni_002 from unidades "
                                                        "where emp_001 = :emp and sit_001 = 4 order by uni_003")));
  Linha(QStringLiteral("Unidade de Medida"), cbUnidade);
  edRendimento = CampoNumero(QStringLiteral("edRendimento"), QStringLiteral("rendimento"), 2, false);
  Linha(QStringLiteral("Rendimento %"), edRendimento);
  edCodigoRef = CampoTexto(QStringLiteral("edCodigoRef"), QStringLiteral("codigo_ref"), 50);
  Linha(QStringLiteral("Código de Referência"), edCodigoRef);
  cbSetor = CampoLista(QStringLiteral("cbSetor"), QStringLiteral("id_setor"),
                       ItensComposicao(QStringLiteral("select id_setor, descricao from setor_estoque "
                                                      "where id_empresa = :emp order by id_setor")));
  connect(cbSetor, &QComboBox::currentIndexChanged, this, Evento([this] { MostraEstoque(); }));
  Linha(QStringLiteral("Setor de estoque"), cbSetor);
  edFracao = CampoNumero(QStringLiteral("edFracao"), QStringLiteral("fracao"), 4, false);
  Linha(QStringLiteral("Fração"), edFracao);
  edEstoque = new QLineEdit(pnPrincipal);
  edEstoque->setObjectName(QStringLiteral("edEstoque"));
  edEstoque->setReadOnly(true);
  Linha(QStringLiteral("Estoque no setor"), edEstoque);

  btMovimentoEstoque = AdicionaBotao(QStringLiteral("btMovimentoEstoque"), QStringLiteral("Mov. Estoque"));
  connect(btMovimentoEstoque, &QPushButton::clicked, this, Evento([this] { btMovimentoEstoqueClick(); }));
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { dsCadastroStateChange(); });
  LeAtualizaCusto();
  AbreRegistro();
  dsCadastroStateChange();
}

void TfrmDetalheComposicao::LeAtualizaCusto() {
  atualiza_custo = false;
  BuscaBoolean(atualiza_custo,
               QStringLiteral("select b_atualiza_custo_material_composicao from empresas where emp_001 = :emp"), {},
               false, {SessaoAtual.iEmp});
}

void TfrmDetalheComposicao::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  FormShow();
}

void TfrmDetalheComposicao::FormShow() { LeAtualizaCusto(); }

void TfrmDetalheComposicao::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("id_composicao"), ProximoCodigo(QStringLiteral("composicao"), QStringLiteral("id_composicao"),
                                                            SessaoAtual.iEmp, QStringLiteral("id_empresa")));
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("id_situacao"), 4);
  DefineValor(QStringLiteral("rendimento"), 100.0);
  MostraEstoque();
}

void TfrmDetalheComposicao::qrCadastroAfterScroll() { MostraEstoque(); }

void TfrmDetalheComposicao::MostraEstoque() {
  const QVariant id = Valor(QStringLiteral("id_composicao"));
  // Showing the balance of another sector moves no stock.
  const double estoque = id.isNull() ? 0 : EstoqueComposicaoSetor(TField(id).AsInteger(), Valor(QStringLiteral("id_setor")));
  edEstoque->setText(FormatoBR().FormataNumero(estoque, 3));
}

void TfrmDetalheComposicao::dsCadastroStateChange() {
  // Stock moves only from a record shown as it is stored.
  btMovimentoEstoque->setEnabled(qrCadastro->State() == TQueryCadastro::Estado::Navegando && !qrCadastro->IsEmpty());
}

void TfrmDetalheComposicao::btSalvarClick() {
  if (!Editando()) return;
  // The new cost and the products' recipe costs and margins are one change.
  TransacaoBanco t;
  TfrmCadastroRegistro::btSalvarClick();
  if (Editando()) return;
  if (atualiza_custo && qrCadastro->Active() && !qrCadastro->IsEmpty())
    AtualizaMargemComposicao(TField(Valor(QStringLiteral("id_composicao"))).AsInteger());
  t.Commit();
  MostraEstoque();
}

void TfrmDetalheComposicao::btMovimentoEstoqueClick() {
  if (!btMovimentoEstoque->isEnabled()) return;
  auto mov = TfrmMovimentoEstoque::Cria(this, QStringLiteral("C"),
                                        TField(Valor(QStringLiteral("id_composicao"))).AsInteger());
  if (!mov) return;
  ExecutaModal(*mov);
  mov.reset();
  qrCadastro->Refresh();
  MostraEstoque();
}
