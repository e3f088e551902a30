/*
 * Turns a filter on payables into SQL, loads the matching rows into a list in memory, and answers
 * from that list which payables are ticked, whether an action on them is refused and what the
 * printed report holds. Pesquisa has to run first: ticks, refusals and report rows read `contas`
 * as it last left them and do not go back to the database. Cancela writes to the database and
 * leaves `contas` as it is, so the list shows the result only after a new Pesquisa. In the filter
 * and the refusals, id_situacao 4 stands for unpaid, 7 for paid and 2 for cancelled.
 */
#include "uRegrasControleContasPagar.h"

#include <QStringList>
#include <memory>
#include <utility>

#include "Funcao_DB.h"
#include "uPeriodo.h"
#include "Transacao.h"
#include "uFinanceiro.h"
#include "uFormatoBR.h"
#include "uRelatorioBR.h"

namespace {

// Indexed by the integer value of TSituacaoFiltroPagar, so the names must keep the order of that
// enum.
const char* const kSituacoes[] = {"Não Pagas", "Vencidas", "Pagas", "Canceladas", "Todas"};
// Runs parallel to kColunasData, both indexed by TDataFiltroPagar. A change of order in one alone
// would make the report name a different date from the one the query filters on.
const char* const kDatas[] = {"Lançamento", "Vencimento", "Pagamento", "Cancelamento"};
// A column name cannot be a bound parameter, so it is picked from this fixed table and placed in
// the SQL text.
const char* const kColunasData[] = {"cp.data", "cp.data_vencimento", "cp.data_pagamento", "cp.data_cancelamento"};

}  // namespace

// The optional conditions gather in `w`, each starting with " and " because the fixed text already
// ends in a where on the company. A placeholder and its parameter are added in the same branch, so
// the two stay in step whichever filters are set.
TConsultaFiltrada ConsultaContasPagar(const TFiltroContasPagar& f, int empresa) {
  TConsultaFiltrada c;
  c.parametros.insert(QStringLiteral("id_empresa"), empresa);
  QString w;
  if (f.intervalo) {
    const QString coluna = QString::fromLatin1(kColunasData[int(f.data)]);
    // A row whose chosen date is null fails both comparisons. Filtering by Pagamento therefore
    // drops payables that have no payment date, whatever the status filter says.
    w += QStringLiteral(" and %1 >= :data1 and %1 < :data2").arg(coluna);
    c.parametros.insert(QStringLiteral("data1"), InicioPeriodo(f.inicio));
    c.parametros.insert(QStringLiteral("data2"), FimPeriodo(f.fim));
  }
  const QString texto = f.texto.trimmed();
  switch (f.campo) {
    case TCampoFiltroPagar::ContaAvulsa: w += QStringLiteral(" and cp.conta_fixa = false"); break;
    case TCampoFiltroPagar::ContaFixa: w += QStringLiteral(" and cp.conta_fixa = true"); break;
    case TCampoFiltroPagar::Nota:
      // Blank text adds no condition, so an empty search box does not narrow the list.
      if (!texto.isEmpty()) {
        // A text that is no number looks for note 0, as users of the list know it.
        bool ok = false;
        const int n = texto.toInt(&ok);
        w += QStringLiteral(" and cp.nota = :nota");
        c.parametros.insert(QStringLiteral("nota"), ok ? n : 0);
      }
      break;
    case TCampoFiltroPagar::Documento:
    case TCampoFiltroPagar::Historico:
      if (!texto.isEmpty()) {
        w += f.campo == TCampoFiltroPagar::Documento ? QStringLiteral(" and cp.documento like :texto")
                                                     : QStringLiteral(" and cp.descricao like :texto");
        // The percent signs let the text match anywhere in the column. A % or _ typed by the user
        // keeps its LIKE meaning, and upper and lower case are told apart.
        c.parametros.insert(QStringLiteral("texto"), QStringLiteral("%") + texto + QStringLiteral("%"));
      }
      break;
  }
  switch (f.situacao) {
    case TSituacaoFiltroPagar::NaoPagas: w += QStringLiteral(" and cp.id_situacao = 4"); break;
    case TSituacaoFiltroPagar::Vencidas:
      // A due date of today counts as midnight, which is already past, so it is listed here as
      // well, although the status column below gives it 2 and not 1.
      w += QStringLiteral(" and cp.id_situacao = 4 and cp.data_vencimento <= localtimestamp");
      break;
    case TSituacaoFiltroPagar::Pagas: w += QStringLiteral(" and cp.id_situacao = 7"); break;
    case TSituacaoFiltroPagar::Canceladas: w += QStringLiteral(" and cp.id_situacao = 2"); break;
    case TSituacaoFiltroPagar::Todas: break;
  }
  // Zero means no supplier was chosen; the account filter below works the same way.
  if (f.cod_fornecedor > 0) {
    w += QStringLiteral(" and cp.id_fornecedor = :id_fornecedor");
    c.parametros.insert(QStringLiteral("id_fornecedor"), f.cod_fornecedor);
  }
  if (f.cod_conta > 0) {
    w += QStringLiteral(" and cp.id_conta = :id_conta");
    c.parametros.insert(QStringLiteral("id_conta"), f.cod_conta);
  }
  // Pesquisa reads these columns by position, 0 to 19, so a column added or moved here must be
  // changed there too. Supplier and account are inner joins: a payable lacking either is not
  // listed, while a missing user just gives an empty name. The case yields the code that
  // NomeStatusPagar names: for unpaid rows with today the 10th, due on the 9th gives 1, on the
  // 10th gives 2, on the 11th gives 3.
  c.sql = QStringLiteral(
              "select cp.id_cpagar, coalesce(cp.descricao, ''), coalesce(cp.nota::text, ''), cp.data,"
              " cp.data_vencimento, coalesce(cp.documento, ''), cp.valor, cp.valor_pago, coalesce(cp.especie, -1),"
              " coalesce(f.nome_fantasia, ''), coalesce(c.descricao, ''), cp.id_situacao,"
              " coalesce(ui.usu_002, ''), coalesce(up.usu_002, ''), coalesce(uc.usu_002, ''),"
              " cp.data_cancelamento, cp.data_pagamento, cp.conta_fixa,"
              " case when cp.id_situacao = 7 then 0 when cp.id_situacao = 2 then 4"
              " when cp.id_situacao = 4 and cp.data_vencimento < current_date then 1"
              " when cp.id_situacao = 4 and cp.data_vencimento = current_date then 2 else 3 end,"
              " coalesce(cp.id_caixa, 0)"
              " from cpagar cp"
              " join fornecedor f on f.id_fornecedor = cp.id_fornecedor and f.id_empresa = cp.id_empresa"
              " join conta c on c.id_conta = cp.id_conta and c.id_empresa = cp.id_empresa"
              " left join usuarios ui on ui.usu_001 = cp.id_usuario"
              " left join usuarios up on up.usu_001 = cp.id_usuario_pagamento"
              " left join usuarios uc on uc.usu_001 = cp.id_usuario_cancelamento"
              " where cp.id_empresa = :id_empresa") +
          w + QStringLiteral(" order by cp.data_vencimento, cp.id_cpagar");
  return c;
}

QString InfoFiltroContasPagar(const TFiltroContasPagar& f) {
  QString s = QStringLiteral("Situação: %1 | Período de %2: ")
                  .arg(QString::fromUtf8(kSituacoes[int(f.situacao)]), QString::fromUtf8(kDatas[int(f.data)]));
  if (!f.intervalo) return s + QStringLiteral("TODOS");
  return s + FormatoBR().FormataData(f.inicio) + QStringLiteral(" a ") + FormatoBR().FormataData(f.fim);
}

QString NomeStatusPagar(int cod_status_pag) {
  switch (cod_status_pag) {
    case 0: return QStringLiteral("PAGO");
    case 1: return QStringLiteral("VENCIDO");
    case 2: return QStringLiteral("VENCE HOJE");
    case 4: return QStringLiteral("CANCELADO");
    // Takes code 3, the else of the query's case, and also a code unknown here.
    default: return QStringLiteral("PENDENTE");
  }
}

TRegrasControleContasPagar::TRegrasControleContasPagar(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar)
    : conexao_(std::move(conexao)), empresa_(empresa), usuario_(id_usuario_contas_pagar) {}

void TRegrasControleContasPagar::Pesquisa() {
  const TConsultaFiltrada c = ConsultaContasPagar(filtro, empresa_);
  TQuery q(conexao_);
  q.SetSQL(c.sql);
  AtribuiParametrosPorNome(q, c.parametros);
  q.Open();
  // The rows are rebuilt from scratch, so ticks set before a new search are lost.
  contas.clear();
  for (; !q.Eof(); q.Next()) {
    TContaPagarLista l;
    l.id_cpagar = q.Fields(0).AsInteger();
    l.descricao = q.Fields(1).AsString();
    l.nota = q.Fields(2).AsString();
    l.data = q.Fields(3).AsDateTime();
    l.data_vencimento = q.Fields(4).AsDateTime().date();
    l.documento = q.Fields(5).AsString();
    l.valor = q.Fields(6).AsFloat();
    l.valor_pago = q.Fields(7).AsFloat();
    // A null payment kind arrives as -1 from the coalesce in the query.
    l.especie_desc = NomeEspecie(TipoConta::Pagar, q.Fields(8).AsInteger());
    l.nome_fornecedor = q.Fields(9).AsString();
    l.conta_desc = q.Fields(10).AsString();
    l.id_situacao = q.Fields(11).AsInteger();
    l.usuario_insercao = q.Fields(12).AsString();
    l.usuario_pagamento = q.Fields(13).AsString();
    l.usuario_cancelamento = q.Fields(14).AsString();
    l.data_cancelamento = q.Fields(15).AsDateTime();
    l.data_pagamento = q.Fields(16).AsDateTime();
    l.conta_fixa = q.Fields(17).AsBoolean();
    l.cod_status_pag = q.Fields(18).AsInteger();
    l.id_caixa = q.Fields(19).AsInteger();
    contas.push_back(std::move(l));
  }
}

// Ids come out in list order, by due date and then id.
std::vector<int> TRegrasControleContasPagar::RegistrosSelecionados() const {
  std::vector<int> ids;
  for (const auto& c : contas)
    if (c.selecionado) ids.push_back(c.id_cpagar);
  return ids;
}

// Judges by the status loaded at the last Pesquisa. An id that is not in the list matches nothing,
// so it cannot cause a refusal.
bool TRegrasControleContasPagar::ContemStatus(const std::vector<int>& ids, int status) const {
  for (int id : ids)
    for (const auto& c : contas)
      if (c.id_cpagar == id && c.id_situacao == status) return true;
  return false;
}

QString TRegrasControleContasPagar::RecusaEdicao(const std::vector<int>& ids) const {
  // Catches an empty selection as well as several ticks, so the status checks below deal with
  // exactly one id.
  if (ids.size() != 1) return QStringLiteral("É necessário selecionar apenas um registro para editar!");
  if (ContemStatus(ids, 7)) return QStringLiteral("Não é possivel editar conta paga!");
  if (ContemStatus(ids, 2)) return QStringLiteral("Não é possivel editar uma conta cancelada!");
  return {};
}

QString TRegrasControleContasPagar::RecusaPagamento(const std::vector<int>& ids) const {
  // The order decides the message: with a paid and a cancelled payable both ticked, the paid one
  // is reported. An empty selection passes both status checks and is caught last.
  if (ContemStatus(ids, 7))
    return QStringLiteral("Não é possivel efetuar o pagamento pois uma conta já paga foi selecionada!");
  if (ContemStatus(ids, 2))
    return QStringLiteral("Não é possivel efetuar o pagamento pois uma conta cancelada foi selecionada!");
  if (ids.empty()) return QStringLiteral("Nenhum item selecionado!");
  return {};
}

QString TRegrasControleContasPagar::RecusaCancelamento(const std::vector<int>& ids) const {
  if (ContemStatus(ids, 7))
    return QStringLiteral("Não é possivel excluir a(s) conta(s) pois uma conta paga foi selecionada!");
  if (ContemStatus(ids, 2))
    return QStringLiteral("Não é possivel excluir a(s) conta(s) pois uma conta já cancelada foi selecionada!");
  if (ids.empty()) return QStringLiteral("Nenhum item selecionado!");
  return {};
}

// Ids 3, 5 and 9 travel as the single bound text "{3,5,9}", which the SQL casts to an integer
// array. The update itself leaves out only paid rows; already cancelled ones are turned away by
// RecusaCancelamento, which should be asked first.
int TRegrasControleContasPagar::Cancela(const std::vector<int>& ids) {
  if (ids.empty()) return 0;
  QStringList lista;
  for (int id : ids) lista << QString::number(id);
  // The status is checked by the update itself, under its row lock: a payable
  // paid by another station meanwhile stays paid.
  return ExecutaSQLParametros(
      conexao_,
      QStringLiteral("update cpagar set id_situacao = 2, data_cancelamento = localtimestamp,"
                     " id_usuario_cancelamento = :usuario where id_cpagar = any (cast(:ids as integer[]))"
                     " and id_empresa = :emp and id_situacao <> 7"),
      {usuario_ > 0 ? QVariant(usuario_) : QVariant(), QStringLiteral("{") + lista.join(u',') + QStringLiteral("}"),
       empresa_});
}

// The heading describes `filtro` and the rows come from `contas`, so after a change of filter
// Pesquisa must run before the report for the two to agree.
TRelatorio TRegrasControleContasPagar::Relatorio(const QDateTime& agora) const {
  using E = TElementoRelatorio;
  // The CampoDe and SomaDe elements below find their values by these names, and Adiciona fills
  // them in this order.
  auto dados = std::make_shared<TDadosMemoria>(QStringList{"data", "data_vencimento", "nota", "documento",
                                                           "nome_fornecedor", "valor", "valor_pago",
                                                           "data_pagamento"});
  for (const auto& c : contas)
    dados->Adiciona({c.data, QDateTime(c.data_vencimento, QTime(0, 0)), c.nota, c.documento, c.nome_fornecedor,
                     c.valor, c.valor_pago, c.data_pagamento.isValid() ? QVariant(c.data_pagamento) : QVariant()});
  TRelatorio r;
  r.Nome = QStringLiteral("RELATÓRIO DE CONTAS A PAGAR");
  // Only a pointer to the formatter is kept, so the object behind it must outlive the report.
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = dados;
  r.Banda(TTipoBanda::Titulo, 18)
      .Com(E::Rotulo(0, 0, 190, 7, "RELATÓRIO DE CONTAS A PAGAR").Centro().Negrito().Pontos(12))
      .Com(E::Rotulo(0, 10, 190, 5, InfoFiltroContasPagar(filtro)));
  // Positions and widths are repeated in the Mestre band, and the totals sit at 120 and 144 under
  // the two value columns; move a column in all three bands together.
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 1, 20, 4, "EMISSAO").Negrito())
      .Com(E::Rotulo(20, 1, 20, 4, "VENCIMENTO").Negrito())
      .Com(E::Rotulo(40, 1, 15, 4, "NOTA").Negrito())
      .Com(E::Rotulo(55, 1, 20, 4, "DOC.").Negrito())
      .Com(E::Rotulo(75, 1, 45, 4, "FORNECEDOR").Negrito())
      .Com(E::Rotulo(120, 1, 24, 4, "VALOR").Negrito().Direita())
      .Com(E::Rotulo(144, 1, 24, 4, "VL. PAGO").Negrito().Direita())
      .Com(E::Rotulo(170, 1, 20, 4, "PAGAMENTO").Negrito());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 20, 5, "data", TFormato::Data))
      .Com(E::CampoDe(20, 0, 20, 5, "data_vencimento", TFormato::Data))
      .Com(E::CampoDe(40, 0, 15, 5, "nota"))
      .Com(E::CampoDe(55, 0, 20, 5, "documento"))
      .Com(E::CampoDe(75, 0, 45, 5, "nome_fornecedor"))
      .Com(E::CampoDe(120, 0, 24, 5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(144, 0, 24, 5, "valor_pago", TFormato::Valor).Direita())
      .Com(E::CampoDe(170, 0, 20, 5, "data_pagamento", TFormato::Data));
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Rotulo(75, 2, 45, 5, "TOTAL").Negrito())
      .Com(E::SomaDe(120, 2, 24, 5, "valor").Direita().Negrito())
      .Com(E::SomaDe(144, 2, 24, 5, "valor_pago").Direita().Negrito());
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(E::Rotulo(0, 1, 90, 4, FormatoBR().FormataDataHora(agora)))
      .Com(E::Rotulo(100, 1, 90, 4, "Página [PAGINA] / [PAGINAS]").Direita());
  return r;
}
