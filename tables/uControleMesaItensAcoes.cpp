/*
 * Loads the lines of one sale, edits copies of them in memory and writes the result back for the
 * mode the dialog was opened in. Edits touch only Linhas, while todas_ keeps the sale as loaded,
 * so compositions can be found even when a single line is shown. Confirma picks the writer for the
 * mode; each writer opens a transaction, takes the sale's lock, applies its changes, recomputes
 * the sale's total and commits. A writer answers with an empty text on success or with the reason
 * for a refusal, which Gravou shows before reloading. In temporary mode nothing is stored and the
 * results stay in the object's fields.
 */
#include "uControleMesaItensAcoes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "Transacao.h"
#include "uConfiguracao.h"
#include "uControleMesaDados.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uMovimentaItensVenda.h"
#include "uRelatorioBR.h"
#include "uTravaVenda.h"

// ---- the discount rule

double TLinhaItemAcao::Bruto() const { return qtdevenda * vlrvenda + acrescimo; }

// The percentage is the source and the discount value and line total are derived from it, so
// whoever changes quantity, price, addition or percentage must call this afterwards. Both results
// are received in locals and then replace the fields together.
void TLinhaItemAcao::RecalculaDesconto() {
  double d = 0, t = 0;
  CalculaDescontoItem(0, d, t, desconto_perc, qtdevenda, vlrvenda, acrescimo);
  desconto = d;
  valor_total = t;
}

// Works on a copy, so the line keeps the discount and total it holds even when they differ from
// what its percentage would give.
double TLinhaItemAcao::valor_total_calc() const {
  TLinhaItemAcao c = *this;
  c.RecalculaDesconto();
  return c.valor_total;
}

// ---- loading

TRegrasItensAcoes::TRegrasItensAcoes(QSqlDatabase conexao, int venda, int id_usuario, int modoTela, bool ModoTouch,
                                     bool ModoTemporario, int nro_item)
    : Conexao(std::move(conexao)), id_venda(venda), nro_item_filtro(nro_item), gModoTela(modoTela),
      gModoTouch(ModoTouch), gModoTemporario(ModoTemporario),
      id_usuario_acao(id_usuario ? id_usuario : SessaoAtual.iUsuario) {
  // The name belongs to the authorising user, or to the session's user when the caller passed 0,
  // and is printed on the cancellation ticket. It stays empty when the user is not found.
  TQuery u(Conexao);
  if (AbreSQL(u, QStringLiteral("select usu_002 from usuarios where usu_001=:usuario"), {id_usuario_acao}))
    nNomeUsuario = u.Fields(0).AsString();
  sCamImpCaixa = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  // The lines must be loaded before the settings are chosen, because the kind of sale is read from
  // the first line. With no line to show the kind is empty and both settings keep their false
  // default.
  CarregaLinhas();

  // The settings of the sale's kind; a counter or PDV sale never prints the
  // ticket, any other kind neither prints nor asks for a reason.
  const QString tipo = Linhas.empty() ? QString() : Linhas.front().tipo_venda;
  if (tipo == QLatin1String("M")) {
    bImprimeCupomItemCancelado = LerConfigLogico(QStringLiteral("CKIMPRIMIRCUPOMCANCELAMENTOITEMMESA"), false);
    bExigeJustificativa = LerConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMMESA"), false);
  } else if (tipo == QLatin1String("C")) {
    bImprimeCupomItemCancelado = LerConfigLogico(QStringLiteral("CKIMPRIMIRCUPOMCANCELAMENTOITEMCOMANDA"), false);
    bExigeJustificativa = LerConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMCOMANDA"), false);
  } else if (tipo == QLatin1String("B")) {
    bExigeJustificativa = LerConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMBALCAO"), false);
  } else if (tipo == QLatin1String("P")) {
    bExigeJustificativa = LerConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMPDV"), false);
  }

  ImprimeCancelamento = [](const TRelatorio& r) { ImprimeRelatorio(r); };
  // The order matters here: tipo_opcional has to be set before CarregaDisponiveis, which binds it
  // in its query. With types in use the list starts at type 1; otherwise -1 turns the type
  // condition off. In temporary mode the stored extras are not read, so Opcionais starts empty.
  if (gModoTela == kModoOpcionais) {
    bTrabalharTipoOpcionais = LerConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), false);
    if (!gModoTemporario) CarregaOpcionais();
    tipo_opcional = bTrabalharTipoOpcionais ? 1 : -1;
    CarregaDisponiveis();
  }
}

// Reads the sale's lines into todas_ and copies the ones to show into Linhas. The percentage is
// not stored, so the query derives it from the discount and the gross value: 2 x 10.00 + 5.00 of
// addition is 25.00, and a discount of 5.00 gives 20 %. A zero quantity or price gives 0 %. Lines
// in situation 2, the one a cancellation writes, are left out, so a cancelled line disappears at
// the next load.
void TRegrasItensAcoes::CarregaLinhas() {
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral(
              "select ite.ite_001 as nro_item, ite.ite_002 as qtdevenda, ite.ite_003 as vlrvenda,"
              " mat.mat_003::varchar(50) as descricao_item, ite.ite_006::varchar(200) as observacao,"
              " coalesce(ite.desconto, 0) as desconto,"
              " case when coalesce(ite.ite_002, 0) = 0 or coalesce(ite.ite_003, 0) = 0 then 0"
              "  else coalesce(ite.desconto, 0) / nullif(ite.ite_002 * ite.ite_003 + coalesce(ite.acrescimo, 0), 0)"
              "  * 100 end as desconto_perc,"
              " coalesce(ite.ite_005, 0) as valor_total, coalesce(ite.acrescimo, 0) as acrescimo,"
              " ite.item_fracionado, ite.mat_001 as id_material, v.ven_024 as tipo_venda,"
              " (case when v.ven_024 = 'M' then me.mes_002 else 'COMANDA ' || v.ven_026 end)::varchar(40)"
              "  as descricao_mesa,"
              " v.ven_029 as nro_venda,"
              " (case when ite.item_fracionado is not null then 'SIM' else '' end)::varchar(3) as fracionado,"
              " ite.justificativa_cancelamento, ite.data_hora_lancamento, ite.sit_001,"
              " fn_situacoes(ite.sit_001) as status"
              " from vendaitem ite"
              " join materiais mat on mat.emp_001 = ite.emp_001 and mat.mat_001 = ite.mat_001"
              " join venda v on v.emp_001 = ite.emp_001 and v.ven_001 = ite.ven_001"
              " left join mesa me on me.emp_001 = v.emp_001 and me.mes_001 = v.ven_025"
              " where ite.emp_001 = :emp and ite.ven_001 = :id_venda and not ite.sit_001 in (0,1,2,3)"
              " order by ite.ite_001"),
          {SessaoAtual.iEmp, id_venda});
  // Replacing the contents ends the life of pointers obtained earlier from Composicao, and the
  // refill of Linhas below does the same to those from Atual. Fetch them again after a reload.
  todas_.clear();
  for (; !q.Eof(); q.Next()) {
    TLinhaItemAcao l;
    l.nro_item = q.Fields(0).AsInteger();
    // The _old fields receive the same value as the editable ones. The writers compare the two to
    // find changed lines, and ComoTravada uses the old quantity to work out how much was typed.
    l.qtdevenda = l.qtdevenda_old = q.Fields(1).AsFloat();
    l.vlrvenda = q.Fields(2).AsFloat();
    l.descricao_item = q.Fields(3).AsString();
    l.observacao = l.observacao_old = q.Fields(4).AsString();
    l.desconto = l.desconto_old = q.Fields(5).AsFloat();
    l.desconto_perc = q.Fields(6).AsFloat();
    l.valor_total = l.valor_total_old = q.Fields(7).AsFloat();
    l.acrescimo = q.Fields(8).AsFloat();
    l.item_fracionado = q.Fields(9).AsInteger();
    l.id_material = q.Fields(10).AsInteger();
    l.tipo_venda = q.Fields(11).AsString();
    l.descricao_mesa = q.Fields(12).AsString();
    l.nro_venda = q.Fields(13).AsInteger();
    l.fracionado = q.Fields(14).AsString();
    l.justificativa_cancelamento = q.Fields(15).AsString();
    l.data_hora_lancamento = q.Fields(16).AsDateTime();
    l.cod_status = q.Fields(17).AsInteger();
    l.status = q.Fields(18).AsString();
    todas_.push_back(std::move(l));
  }
  // A filter of 0 shows every loaded line; any other number shows just that line. These are
  // copies, so typing into Linhas leaves todas_ as loaded.
  Linhas.clear();
  for (const auto& l : todas_)
    if (nro_item_filtro == 0 || l.nro_item == nro_item_filtro) Linhas.push_back(l);
  // Keeps the current index inside the new set. With the third of three lines current (index 2)
  // and one line gone, it becomes 1. With no lines it becomes 0, and Atual then returns null.
  atual = std::clamp(atual, 0, std::max(0, int(Linhas.size()) - 1));
}

void TRegrasItensAcoes::CarregaOpcionais() {
  // Extras whose register row is gone (an imported order's) are kept as they
  // are: the confirmation writes every row back.
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral("select vo.id_vendaitem, vo.id_opcional, coalesce(o.descricao, ''), coalesce(o.valor, 0),"
                         " coalesce(o.tipo, 0), coalesce(vo.qtde, 1) from vendaitemopcional vo"
                         " left join opcional o on o.id_opcional = vo.id_opcional and o.id_empresa = vo.id_empresa"
                         " where vo.id_venda = :venda and vo.id_empresa = :emp"
                         " order by vo.id_vendaitem, o.tipo, o.descricao"),
          {id_venda, SessaoAtual.iEmp});
  Opcionais.clear();
  for (; !q.Eof(); q.Next())
    Opcionais.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString(),
                         q.Fields(3).AsFloat(), q.Fields(4).AsInteger(), q.Fields(5).AsFloat()});
  // This snapshot is what GravaOpcionais compares with Opcionais to learn which lines changed, so
  // it must be taken from the list exactly as loaded.
  opcionais_carregados_ = Opcionais;
}

// Returns null when the set is empty or the index is outside it, and callers test for that. The
// pointer goes into Linhas and lasts until the next CarregaLinhas.
TLinhaItemAcao* TRegrasItensAcoes::Atual() {
  return atual >= 0 && atual < int(Linhas.size()) ? &Linhas[std::size_t(atual)] : nullptr;
}

// An index out of range, or the line already current, is ignored without a query. The available
// extras depend on the current line's product, so the index is changed before they are reloaded,
// and the type goes back to 1 when types are in use.
void TRegrasItensAcoes::SelecionaLinha(int indice) {
  if (indice < 0 || indice >= int(Linhas.size()) || indice == atual) return;
  atual = indice;
  if (gModoTela == kModoOpcionais) {
    if (bTrabalharTipoOpcionais) tipo_opcional = 1;
    CarregaDisponiveis();
  }
}

// Searches todas_ rather than Linhas, so the sister lines are found even when the dialog shows one
// line. The number must not be 0: that would gather all the lines that stand alone. The pointers
// last until the next CarregaLinhas.
std::vector<const TLinhaItemAcao*> TRegrasItensAcoes::Composicao(int item_fracionado) const {
  std::vector<const TLinhaItemAcao*> r;
  for (const auto& l : todas_)
    if (l.item_fracionado == item_fracionado) r.push_back(&l);
  return r;
}

// ---- editing

void TRegrasItensAcoes::AlteraObservacao(const QString& texto) {
  // Cut to 200 characters, the same length to which the loading query casts the note.
  if (auto* l = Atual()) l->observacao = texto.left(200);
}

void TRegrasItensAcoes::AlteraPercentual(double percentual) {
  auto* l = Atual();
  if (!l) return;
  // Limited to 0 to 100, so a discount can neither exceed the line's gross value nor become a
  // surcharge.
  l->desconto_perc = std::clamp(percentual, 0.0, 100.0);
  l->RecalculaDesconto();
}

// Turns a typed value into a percentage and lets RecalculaDesconto derive the value again, so both
// fields always come from one source. On a gross of 25.00, typing 5.00 gives 20 %, and typing
// 30.00 is first held at 25.00 and gives 100 %. An emptied field counts as 0, and a gross of zero
// or less gives 0 % instead of a division by zero.
void TRegrasItensAcoes::AlteraValorDesconto(std::optional<double> valor) {
  auto* l = Atual();
  if (!l) return;
  const double bruto = l->Bruto();
  double v = std::max(0.0, valor.value_or(0));
  if (v > bruto) v = bruto;
  l->desconto_perc = (v == 0 || bruto <= 0) ? 0 : v / bruto * 100;
  l->RecalculaDesconto();
}

bool TRegrasItensAcoes::AlteraQuantidade(std::optional<double> quantidade) {
  auto* l = Atual();
  if (!l) return false;
  // Puts the loaded quantity back and recomputes the discount, so that value and total match it
  // again. The percentage currently chosen is kept.
  const auto volta = [l] {
    l->qtdevenda = l->qtdevenda_old;
    l->RecalculaDesconto();
  };
  // Emptying the field is taken as giving up the change, not as an invalid entry, so it returns
  // true without a message.
  if (!quantidade) {
    volta();
    return true;
  }
  // Retyping the loaded quantity of a composition's line is accepted, since nothing changes; any
  // other quantity is refused before its value is looked at.
  if (l->item_fracionado > 0 && *quantidade != l->qtdevenda_old) {
    MostraInformacao(
        QStringLiteral("Este item faz parte de uma composição (item fracionado), não é possível alterar sua quantidade!"));
    volta();
    return false;
  }
  if (*quantidade <= 0) {
    MostraInformacao(QStringLiteral("Quantidade inválida!"));
    volta();
    return false;
  }
  // The percentage stays; the discount value follows the quantity.
  l->qtdevenda = *quantidade;
  l->RecalculaDesconto();
  return true;
}

// ---- extras

void TRegrasItensAcoes::CarregaDisponiveis() {
  // Clearing first means that a line without extras, or no line at all, does not keep showing
  // those of the line before.
  disponiveis_tipo_.clear();
  const auto* l = Atual();
  if (l) {
    TQuery q(Conexao);
    DefineSQL(q, QStringLiteral("select o.id_opcional, o.descricao, o.valor, o.tipo from materiais_opcional mo"
                                " join opcional o on o.id_opcional = mo.id_opcional and o.id_empresa = mo.id_empresa"
                                " where mo.id_material = :id_material and mo.id_empresa = :emp and o.id_situacao = 4"
                                " and (:tipo < 0 or o.tipo = :tipo) order by o.descricao"));
    AtribuiParametrosPorNome(q, {{QStringLiteral("id_material"), l->id_material},
                                 {QStringLiteral("emp"), SessaoAtual.iEmp},
                                 {QStringLiteral("tipo"), tipo_opcional}});
    q.Open();
    for (; !q.Eof(); q.Next())
      disponiveis_tipo_.push_back(
          {q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsInteger()});
  }
  // The text filter survives a change of line or type, so it is applied again to the new list.
  // This also rebuilds Disponiveis, the list AdicionaOpcional indexes.
  FiltraDisponiveis(filtro_opcional);
}

void TRegrasItensAcoes::SelecionaTipoOpcional(int tipo) {
  tipo_opcional = tipo;
  CarregaDisponiveis();
}

// Filters the list already in memory, ignoring case and outer blanks, so typing causes no query.
// Positions in Disponiveis change with each call, and an index taken before it must not be used
// after it.
void TRegrasItensAcoes::FiltraDisponiveis(const QString& texto) {
  filtro_opcional = texto.trimmed();
  Disponiveis.clear();
  for (const auto& d : disponiveis_tipo_)
    if (filtro_opcional.isEmpty() || d.descricao.contains(filtro_opcional, Qt::CaseInsensitive))
      Disponiveis.push_back(d);
}

// Returns the current line's extras in the order of Opcionais; a position in this result is the
// index RemoveOpcional expects. The pointers go into Opcionais and stop being valid once an extra
// is added, removed or sorted.
std::vector<const TOpcionalItemAcao*> TRegrasItensAcoes::OpcionaisDaLinha() const {
  std::vector<const TOpcionalItemAcao*> r;
  if (atual < 0 || atual >= int(Linhas.size())) return r;
  const int n = Linhas[std::size_t(atual)].nro_item;
  for (const auto& o : Opcionais)
    if (o.id_vendaitem == n) r.push_back(&o);
  return r;
}

double TRegrasItensAcoes::TotalOpcionaisLinha() const {
  // Added up in whole cents, so binary fractions do not build up: 2.50 and 1.20 become 250 + 120 =
  // 370, which is 3.70. The charge written by GravaOpcionais is a different figure, because there
  // each value is multiplied by its quantity.
  long long c = 0;
  for (const auto* o : OpcionaisDaLinha()) c += EmCentavos(o->valor);
  return double(c) / 100.0;
}

int TRegrasItensAcoes::ItensOpcionaisLinha() const { return int(OpcionaisDaLinha().size()); }

bool TRegrasItensAcoes::AdicionaOpcional(int indice_disponivel, int quantidade) {
  const auto* l = Atual();
  if (!l || indice_disponivel < 0 || indice_disponivel >= int(Disponiveis.size())) return false;
  const TOpcionalDisponivel d = Disponiveis[std::size_t(indice_disponivel)];
  // A quantity of 0 counts as one unit.
  const double qtde = quantidade == 0 ? 1 : quantidade;
  // A line holds an extra once, whatever its quantity. Adding an extra the line already has is
  // therefore refused and does not raise the quantity.
  const auto tem = [this, &d](int nro_item) {
    return std::any_of(Opcionais.begin(), Opcionais.end(), [&](const TOpcionalItemAcao& o) {
      return o.id_vendaitem == nro_item && o.id_opcional == d.id_opcional;
    });
  };
  if (tem(l->nro_item)) return false;
  // A composition's lines each get the extra.
  std::vector<int> alvos;
  if (l->item_fracionado == 0) {
    alvos.push_back(l->nro_item);
  } else {
    // Sister lines that already carry the extra are passed over, so no line receives it twice. The
    // targets are gathered before the list is changed.
    for (const auto& x : Linhas)
      if (x.item_fracionado == l->item_fracionado && !tem(x.nro_item)) alvos.push_back(x.nro_item);
  }
  for (int n : alvos) Opcionais.push_back({n, d.id_opcional, d.descricao, d.valor, d.tipo, qtde});
  // Restores the order by line, type and description that CarregaOpcionais asks of the database,
  // so a new extra takes its place among those of its line. The stable sort leaves equal entries
  // in their relative order.
  std::stable_sort(Opcionais.begin(), Opcionais.end(), [](const TOpcionalItemAcao& a, const TOpcionalItemAcao& b) {
    return std::tie(a.id_vendaitem, a.tipo, a.descricao) < std::tie(b.id_vendaitem, b.tipo, b.descricao);
  });
  return true;
}

void TRegrasItensAcoes::RemoveOpcional(int indice) {
  const auto da_linha = OpcionaisDaLinha();
  if (indice < 0 || indice >= int(da_linha.size())) return;
  // A copy is needed, because erasing shifts the elements of Opcionais and a pointer into it would
  // then show another extra.
  const TOpcionalItemAcao alvo = *da_linha[std::size_t(indice)];
  // Needs no null test: the index check above passed, so the current line has at least one extra
  // and therefore exists.
  const auto* l = Atual();
  if (l->item_fracionado == 0) {
    const auto it = std::find_if(Opcionais.begin(), Opcionais.end(), [&](const TOpcionalItemAcao& o) {
      return o.id_vendaitem == alvo.id_vendaitem && o.id_opcional == alvo.id_opcional;
    });
    if (it != Opcionais.end()) Opcionais.erase(it);
    return;
  }
  // In a composition the extra is taken off every line that carries it, including lines not shown,
  // because the item is priced as a whole.
  std::set<int> linhas;
  for (const auto* x : Composicao(l->item_fracionado)) linhas.insert(x->nro_item);
  std::erase_if(Opcionais, [&](const TOpcionalItemAcao& o) {
    return o.id_opcional == alvo.id_opcional && linhas.count(o.id_vendaitem) > 0;
  });
}

// ---- confirming

bool TRegrasItensAcoes::Confirma() {
  switch (gModoTela) {
    case kModoObservacao:
      if (!gModoTemporario && !Gravou(GravaObservacoes())) return false;
      break;
    case kModoDesconto:
      if (!gModoTemporario && !Gravou(GravaDescontos())) return false;
      break;
    case kModoCancelamento:
      if (!Cancela()) return false;
      break;
    case kModoOpcionais:
      if (!gModoTemporario && !Gravou(GravaOpcionais())) return false;
      break;
    case kModoQuantidade:
      if (!gModoTemporario && !Gravou(GravaQuantidades())) return false;
      break;
    default: break;
  }
  Tag = 1;
  return true;
}

// Turns a writer's answer into a result: an empty text means stored. After a refusal the reload
// discards what was typed and brings in the current lines, so a second confirmation starts from
// them. The extras are reloaded only in their own mode.
bool TRegrasItensAcoes::Gravou(const QString& recusa) {
  if (recusa.isEmpty()) return true;
  // Told after the transaction ended: no lock waits on the user. The dialog
  // then shows the lines as they now are.
  MostraInformacao(recusa);
  CarregaLinhas();
  if (gModoTela == kModoOpcionais) CarregaOpcionais();
  return false;
}

// Returns an empty text when the sale is locked and in one of the listed situations, and otherwise
// the reason. The writers call it right after opening their transaction and before reading or
// writing any line, so what they read next is read under the lock.
QString TRegrasItensAcoes::TravaVenda() {
  // Any sale still being served; a closed or cancelled one is not touched.
  QString recusa;
  if (TravaVendaParaEscrita(Conexao, SessaoAtual.iEmp, id_venda,
                            {SituacaoVenda::EmDigitacao, SituacaoVenda::SaiuParaEntrega, SituacaoVenda::Aberta,
                             SituacaoVenda::Agendada, SituacaoVenda::PreFechada},
                            &recusa))
    return {};
  return recusa;
}

// Uses the same situation filter as CarregaLinhas, so a line cancelled since the dialog opened is
// missing from the map and ComoTravada reports it as gone. Call it only after TravaVenda has
// succeeded, or the values may already be old when they are used.
std::map<int, TRegrasItensAcoes::TLinhaTravada> TRegrasItensAcoes::LinhasTravadas() const {
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral("select ite_001, coalesce(ite_002, 0), coalesce(ite_003, 0), coalesce(acrescimo, 0)"
                         " from vendaitem where emp_001 = :emp and ven_001 = :venda and not sit_001 in (0,1,2,3)"),
          {SessaoAtual.iEmp, id_venda});
  std::map<int, TLinhaTravada> r;
  for (; !q.Eof(); q.Next())
    r[q.Fields(0).AsInteger()] = {q.Fields(1).AsFloat(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat()};
  return r;
}

// Rebases a line on what is stored now. If 2 was loaded, 3 typed and 4 is stored, the result is 4
// + (3 - 2) = 5. If 3 was loaded, 1 typed and 2 is stored, it would be 0, so the answer is false.
// It changes the line it receives, which is why the writers pass a copy and keep the shown line
// intact.
bool TRegrasItensAcoes::ComoTravada(TLinhaItemAcao& l, const std::map<int, TLinhaTravada>& travadas) {
  const auto it = travadas.find(l.nro_item);
  if (it == travadas.end()) return false;
  // The quantity typed here moves the stored one by the same amount, so a unit
  // another station added meanwhile stays; price and addition as stored.
  l.qtdevenda = it->second.qtde + (l.qtdevenda - l.qtdevenda_old);
  l.qtdevenda_old = it->second.qtde;
  l.vlrvenda = it->second.preco;
  l.acrescimo = it->second.acrescimo;
  // The percentage is kept, so the discount value and total follow the stored quantity, price and
  // addition.
  l.RecalculaDesconto();
  return l.qtdevenda >= 0.001;
}

QString TRegrasItensAcoes::GravaObservacoes() {
  const int emp = SessaoAtual.iEmp;
  TransacaoBanco t(Conexao);
  if (QString recusa = TravaVenda(); !recusa.isEmpty()) return recusa;
  TQuery q(Conexao);
  DefineSQL(q, QStringLiteral("update vendaitem set ite_006=:obs where emp_001=:emp and ven_001=:id_venda and"
                              " ite_001=:nro_item"));
  for (const auto& l : Linhas) {
    // Skipping untouched notes keeps this confirmation from overwriting a note another station
    // changed on a line that was not edited here.
    if (l.observacao == l.observacao_old) continue;
    AtribuiParametrosPorNome(q, {{QStringLiteral("obs"), l.observacao},
                                 {QStringLiteral("emp"), emp},
                                 {QStringLiteral("id_venda"), id_venda},
                                 {QStringLiteral("nro_item"), l.nro_item}});
    q.ExecSQL();
  }
  CalculaTotalVenda(Conexao, emp, id_venda);
  t.Commit();
  return {};
}

QString TRegrasItensAcoes::GravaDescontos() {
  const int emp = SessaoAtual.iEmp;
  TransacaoBanco t(Conexao);
  if (QString recusa = TravaVenda(); !recusa.isEmpty()) return recusa;
  // The percentage chosen here applied to the line as it stands under the lock:
  // a unit another station added meanwhile is charged too.
  const auto travadas = LinhasTravadas();
  TQuery q(Conexao);
  DefineSQL(q, QStringLiteral("update vendaitem set desconto=:desconto, ite_005=:valor_total where emp_001=:emp and"
                              " ven_001=:id_venda and ite_001=:nro_item"));
  for (const auto& l : Linhas) {
    // Both discount and total are compared, through MesmoValor rather than with ==, so a line left
    // alone is not written.
    if (MesmoValor(l.desconto, l.desconto_old) && MesmoValor(l.valor_total, l.valor_total_old)) continue;
    TLinhaItemAcao n = l;
    // Earlier lines of the loop may already have been updated. Returning before Commit gives up
    // the whole transaction, so a sale is not left with only part of its discounts.
    if (!ComoTravada(n, travadas)) return TextoVendaAlterada(0);
    // The amounts are rounded only when they are bound. The line in memory keeps the unrounded
    // discount that came from the percentage.
    AtribuiParametrosPorNome(q, {{QStringLiteral("desconto"), ArredondaDinheiro(n.desconto)},
                                 {QStringLiteral("valor_total"), ArredondaDinheiro(n.valor_total)},
                                 {QStringLiteral("emp"), emp},
                                 {QStringLiteral("id_venda"), id_venda},
                                 {QStringLiteral("nro_item"), n.nro_item}});
    q.ExecSQL();
  }
  CalculaTotalVenda(Conexao, emp, id_venda);
  t.Commit();
  return {};
}

// Writes the changed quantities together with the discount and total that follow from them. The
// quantity stored is the one from ComoTravada, not the one typed, so units added at another
// station in the meantime are kept. quantidade_impressao receives the same figure.
QString TRegrasItensAcoes::GravaQuantidades() {
  const int emp = SessaoAtual.iEmp;
  TransacaoBanco t(Conexao);
  if (QString recusa = TravaVenda(); !recusa.isEmpty()) return recusa;
  const auto travadas = LinhasTravadas();
  TQuery q(Conexao);
  DefineSQL(q, QStringLiteral("update vendaitem set ite_002=:quantidade, quantidade_impressao=:quantidade,"
                              " desconto=:desconto, ite_005=:valor_total where emp_001=:emp and ven_001=:id_venda and"
                              " ite_001=:nro_item"));
  for (const auto& l : Linhas) {
    // The quantity is compared exactly, because an untouched line still holds the very value that
    // was loaded; the two amounts are recomputed and go through MesmoValor.
    if (l.qtdevenda == l.qtdevenda_old && MesmoValor(l.desconto, l.desconto_old) &&
        MesmoValor(l.valor_total, l.valor_total_old))
      continue;
    TLinhaItemAcao n = l;
    if (!ComoTravada(n, travadas)) return TextoVendaAlterada(0);
    AtribuiParametrosPorNome(q, {{QStringLiteral("quantidade"), n.qtdevenda},
                                 {QStringLiteral("desconto"), ArredondaDinheiro(n.desconto)},
                                 {QStringLiteral("valor_total"), ArredondaDinheiro(n.valor_total)},
                                 {QStringLiteral("emp"), emp},
                                 {QStringLiteral("id_venda"), id_venda},
                                 {QStringLiteral("nro_item"), n.nro_item}});
    q.ExecSQL();
  }
  CalculaTotalVenda(Conexao, emp, id_venda);
  t.Commit();
  return {};
}

// Asks, validates, stores and prints, in that order. The fields for the caller are filled before
// the temporary mode returns, so that mode also reports what was chosen. Declining the question or
// leaving out a required reason returns false with nothing changed.
bool TRegrasItensAcoes::Cancela() {
  const TLinhaItemAcao* l = Atual();
  if (!l) return false;
  const bool composicao = l->item_fracionado != 0;
  if (composicao &&
      !PerguntaSimNao(QStringLiteral("Este item faz parte de uma composição (item fracionado), todos os itens serão "
                                     "removidos. Deseja continuar?"),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  // The reason is required only when the setting for the sale's kind asks for it and the screen is
  // not in touch mode. Blanks alone do not count as a reason.
  if (justificativa.trimmed().isEmpty() && !gModoTouch && bExigeJustificativa) {
    MostraInformacao(QStringLiteral("Informe o motivo do cancelamento para continuar!"));
    return false;
  }
  flag_exclusao_fracionado = composicao;
  item_exclusao = composicao ? l->item_fracionado : l->nro_item;
  if (gModoTemporario) return true;

  // Full copies are taken before storing, because the ticket is printed afterwards and a reload
  // empties the vectors the pointers lead to.
  std::vector<TLinhaItemAcao> cancelados;
  if (composicao)
    for (const auto* x : Composicao(l->item_fracionado)) cancelados.push_back(*x);
  else
    cancelados.push_back(*l);
  const QString motivo = justificativa.left(200);
  if (!Gravou(GravaCancelamento(composicao, motivo))) return false;
  if (bImprimeCupomItemCancelado && ImprimeCancelamento) {
    // The cancellation is stored; a printer that fails only loses the ticket.
    try {
      // The copies still hold the reason as loaded, before the cancellation, so the new one is put
      // in for the ticket to show.
      for (auto& c : cancelados) c.justificativa_cancelamento = motivo;
      ImprimeCancelamento(RelatorioItemCancelado(cancelados, QDateTime::currentDateTime()));
    } catch (const std::exception& e) {
      MostraErro(QStringLiteral("Erro ao imprimir o cancelamento do item: ") + QString::fromUtf8(e.what()));
    }
  }
  // Takes the cancelled lines out of Linhas and moves the current index back into range. The
  // pointer l must not be used after this.
  CarregaLinhas();
  return true;
}

QString TRegrasItensAcoes::GravaCancelamento(bool composicao, const QString& motivo) {
  const int emp = SessaoAtual.iEmp;
  TransacaoBanco t(Conexao);
  // A sale closed, cancelled or claimed by a closing meanwhile keeps its lines.
  if (QString recusa = TravaVenda(); !recusa.isEmpty()) return recusa;
  // Both statements name their parameters in the same order, so one list of values serves either.
  // The condition sit_001<>2 leaves lines already cancelled with their first user and reason, and
  // makes the returned count tell whether this call cancelled anything.
  const int cancelados = ExecutaSQLParametros(
      Conexao,
      composicao ? QStringLiteral("update vendaitem set sit_001=2, id_usuario_cancelamento=:id_usuario,"
                                  " justificativa_cancelamento=:obs where emp_001=:emp and ven_001=:id_venda and"
                                  " item_fracionado=:nro_item and sit_001<>2")
                 : QStringLiteral("update vendaitem set sit_001=2, id_usuario_cancelamento=:id_usuario,"
                                  " justificativa_cancelamento=:obs where emp_001=:emp and ven_001=:id_venda and"
                                  " ite_001=:nro_item and sit_001<>2"),
      {id_usuario_acao, motivo, emp, id_venda, item_exclusao});
  // Another station cancelled the line (or moved it away) first.
  if (cancelados == 0) return TextoVendaAlterada(0);
  CalculaTotalVenda(Conexao, emp, id_venda);
  t.Commit();
  return {};
}

// Finds the lines whose extras changed, reprices them and rewrites their extras. The new charge
// replaces the line's addition instead of being added to it, so confirming repeatedly does not
// pile it up. In a composition one changed line causes all its lines to be rewritten.
QString TRegrasItensAcoes::GravaOpcionais() {
  const int emp = SessaoAtual.iEmp;
  // The lines whose extras changed, and from them the lines whose price must
  // follow: a line alone, or every line of a changed composition.
  const auto extras = [](const std::vector<TOpcionalItemAcao>& v) {
    // Groups the extras by line as pairs of extra and quantity. The quantity becomes an integer in
    // ten-thousandths (1.5 is 15000), so the comparison is exact, and the multiset makes the order
    // of the extras irrelevant.
    std::map<int, std::multiset<std::pair<int, long long>>> r;
    for (const auto& o : v) r[o.id_vendaitem].insert({o.id_opcional, llround(o.qtde * 10000)});
    return r;
  };
  const auto antes = extras(opcionais_carregados_), depois = extras(Opcionais);
  // A line counts as changed when its extras were all removed, when they differ, or when it had
  // none before. The first loop covers the first two cases and the second loop the third.
  std::set<int> alteradas;
  for (const auto& [n, e] : antes)
    if (!depois.count(n) || depois.at(n) != e) alteradas.insert(n);
  for (const auto& [n, e] : depois)
    if (!antes.count(n)) alteradas.insert(n);

  TransacaoBanco t(Conexao);
  if (QString recusa = TravaVenda(); !recusa.isEmpty()) return recusa;
  const auto travadas = LinhasTravadas();

  // A composition is one item: its extras are charged once, on its first line.
  std::vector<int> itens;
  std::vector<double> acrescimos, descontos, totais;
  std::set<int> vistas;
  // Goes through todas_, not Linhas, so the sister lines of a composition are repriced even when
  // one line is shown. vistas makes each composition be handled once, at its first line.
  for (const auto& l : todas_) {
    if (vistas.count(l.nro_item)) continue;
    const std::vector<const TLinhaItemAcao*> grupo =
        l.item_fracionado == 0 ? std::vector<const TLinhaItemAcao*>{&l} : Composicao(l.item_fracionado);
    bool muda = false;
    std::set<int> numeros;
    for (const auto* g : grupo) {
      numeros.insert(g->nro_item);
      vistas.insert(g->nro_item);
      muda = muda || alteradas.count(g->nro_item);
    }
    if (!muda) continue;
    // The lines of a composition each carry the same extra, but it is charged once, with the
    // largest quantity found. Two lines with an extra of 2.50, one with quantity 1 and the other
    // with 2, give 2.50 x 2 = 5.00 and not 7.50.
    std::map<int, std::pair<double, double>> cobrados;  // extra -> value, largest qtde
    for (const auto& o : Opcionais)
      if (numeros.count(o.id_vendaitem)) {
        auto& c = cobrados[o.id_opcional];
        c.first = o.valor;
        c.second = std::max(c.second, o.qtde);
      }
    double soma = 0;
    for (const auto& [id, c] : cobrados) soma += c.first * c.second;
    for (const auto* g : grupo) {
      // Nothing is typed over todas_, so the quantity difference is zero and ComoTravada simply
      // brings in the stored quantity and price.
      TLinhaItemAcao n = *g;
      if (!ComoTravada(n, travadas)) return TextoVendaAlterada(0);
      // This has to follow ComoTravada, which puts the stored addition back, and needs a second
      // RecalculaDesconto for the discount and total to include the new charge. The other lines of
      // a composition get 0.
      n.acrescimo = g == grupo.front() ? ArredondaDinheiro(soma) : 0;
      n.RecalculaDesconto();
      // The four vectors run in parallel: position i of each describes the same line, and the
      // update below pairs them by position.
      itens.push_back(n.nro_item);
      acrescimos.push_back(n.acrescimo);
      descontos.push_back(n.desconto);
      totais.push_back(n.valor_total);
    }
  }
  if (itens.empty()) {
    t.Commit();  // nothing changed
    return {};
  }

  // Builds the text of a database array, such as {1.5,2}, so a whole column of values travels as
  // one parameter. The comma separates the elements.
  const auto numeros = [](const std::vector<double>& v) {
    QStringList p;
    for (double x : v) p << FloatParaSQL(x);
    return QLatin1Char('{') + p.join(QLatin1Char(',')) + QLatin1Char('}');
  };
  // Only the extras of the lines changed here are rewritten: those another
  // station gave other lines meanwhile stay, with the charge they carry.
  const QString linhas_alteradas = ArrayInteirosSQL(itens);
  // Deleting before inserting covers removed extras, new ones and changed quantities with the same
  // two statements.
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("delete from vendaitemopcional where id_venda=:venda and id_empresa=:emp"
                                      " and id_vendaitem = any(cast(:linhas as integer[]))"),
                       {id_venda, emp, linhas_alteradas});
  std::vector<int> linhas, ids;
  std::vector<double> qtdes;
  const std::set<int> reescritas(itens.begin(), itens.end());
  for (const auto& o : Opcionais) {
    // The same set of lines as in the delete: inserting the extras of any other line would
    // duplicate the rows it still has.
    if (!reescritas.count(o.id_vendaitem)) continue;
    linhas.push_back(o.id_vendaitem);
    ids.push_back(o.id_opcional);
    qtdes.push_back(o.qtde);
  }
  // When the last extras were removed there is nothing to insert, but the update below must still
  // run to take the charge off the line.
  if (!linhas.empty())
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional,"
                                        " qtde) select :venda, :emp, n.linha, n.opcional, n.qtde"
                                        " from unnest(cast(:linhas as integer[]), cast(:opcionais as integer[]),"
                                        "  cast(:qtdes as numeric[])) as n(linha, opcional, qtde)"),
                         {id_venda, emp, ArrayInteirosSQL(linhas), ArrayInteirosSQL(ids), numeros(qtdes)});
  // unnest turns the arrays into rows of item, addition, discount and total, and the item number
  // joins them to the sale's lines, so all are repriced in one statement.
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("update vendaitem i set acrescimo = n.acrescimo, desconto = n.desconto,"
                                      " ite_005 = n.total from unnest(cast(:itens as integer[]),"
                                      "  cast(:acrescimos as numeric[]), cast(:descontos as numeric[]),"
                                      "  cast(:totais as numeric[])) as n(item, acrescimo, desconto, total)"
                                      " where i.emp_001 = :emp and i.ven_001 = :venda and i.ite_001 = n.item"),
                       {linhas_alteradas, numeros(acrescimos), numeros(descontos), numeros(totais), emp, id_venda});
  CalculaTotalVenda(Conexao, emp, id_venda);
  t.Commit();
  // Only after the commit does the edited list become the new basis for comparison. After a
  // refusal the old snapshot stays until Gravou reloads it.
  opcionais_carregados_ = Opcionais;
  return {};
}

// ---- the cancellation ticket

TRelatorio TRegrasItensAcoes::RelatorioItemCancelado(const std::vector<TLinhaItemAcao>& cancelados,
                                                     const QDateTime& quando) const {
  using E = TElementoRelatorio;
  // The rows live in a shared object that is also handed to the report, so they outlive this
  // function. The quantity is already formatted as text here, which is why its column below uses
  // the plain text format.
  auto dados = std::make_shared<TDadosMemoria>(QStringList{"descricao_item", "qtdevenda", "fracionado"});
  for (const auto& l : cancelados)
    dados->Adiciona({l.descricao_item, FormatoBR().FormataNumero(l.qtdevenda, 3, true), l.fracionado});
  // The heading and the reason come from the first line, since all the lines belong to one sale
  // and share the reason. An empty list gives blank texts and sale number 0.
  const TLinhaItemAcao* p = cancelados.empty() ? nullptr : &cancelados.front();

  TRelatorio r;
  r.Nome = QStringLiteral("Cancelamento de item");
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = 5;
  r.MargemDireita = 3;
  r.Formatador = &FormatadorRelatorioBR();
  r.Impressora = sCamImpCaixa;
  r.Dados = dados;
  // The names given here are the ones the labels below write in square brackets, so renaming one
  // means changing both places.
  r.Variaveis = {{QStringLiteral("descricao_mesa"), p ? p->descricao_mesa : QString()},
                 {QStringLiteral("nro_venda"), p ? p->nro_venda : 0},
                 {QStringLiteral("sData"), quando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
                 {QStringLiteral("sUsuario"), nNomeUsuario},
                 {QStringLiteral("justificativa"), p ? p->justificativa_cancelamento : QString()}};
  constexpr double W = 72;  // 80 mm roll less the margins
  r.Banda(TTipoBanda::Titulo, 30)
      .Com(E::Rotulo(0, 0, W, 5, "CANCELAMENTO DE ITEM").Centro().Negrito().Pontos(10))
      .Com(E::Rotulo(0, 6, W, 5, "[descricao_mesa]").Negrito())
      .Com(E::Rotulo(0, 11, W, 4.5, "VENDA: [nro_venda]"))
      .Com(E::Rotulo(0, 15.5, W, 4.5, "DATA: [sData]"))
      .Com(E::Rotulo(0, 20, W, 4.5, "USUÁRIO: [sUsuario]"));
  // The three columns take 44 + 16 + 12 = 72 mm, the full width W. The detail band repeats the
  // same positions and widths, so both must be changed together.
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Traco(0, 0.5, W))
      .Com(E::Rotulo(0, 1, 44, 4.5, "Descrição").Negrito())
      .Com(E::Rotulo(44, 1, 16, 4.5, "Qtde.").Negrito().Direita())
      .Com(E::Rotulo(60, 1, 12, 4.5, "Frac.").Negrito().Direita())
      .Com(E::Traco(0, 5.5, W));
  auto& mestre = r.Banda(TTipoBanda::Mestre, 4.5)
                     .Com(E::CampoDe(0, 0, 44, 4.5, "descricao_item", TFormato::Texto).Esticando())
                     .Com(E::CampoDe(44, 0, 16, 4.5, "qtdevenda", TFormato::Texto).Direita())
                     .Com(E::CampoDe(60, 0, 12, 4.5, "fracionado", TFormato::Texto).Direita());
  // The band is allowed to grow along with the description, so a long name takes more lines
  // instead of being held to the 4.5 mm height.
  mestre.Estica = true;
  auto& rodape = r.Banda(TTipoBanda::Sumario, 10)
                     .Com(E::Traco(0, 1, W))
                     .Com(E::Rotulo(0, 1.5, W, 4.5, "OBSERVAÇÕES:").Negrito())
                     .Com(E::Rotulo(0, 6, W, 4, "[justificativa]").Esticando());
  // The same holds for the reason, which can be up to 200 characters long and would not fit in one
  // line of the roll.
  rodape.Estica = true;
  return r;
}
