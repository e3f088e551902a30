/*
 * Looks up products, writes a terminal's order into the tab's sale, and prints the lines that have
 * no ticket yet. GravaPedido does all its writing in one transaction and leaves the new lines with
 * imprime_comanda at 0. ImprimeComanda later picks up those lines by sale number, so a failed
 * ticket never undoes an order. It claims the lines, renders them through RelatorioComanda to a
 * PDF, hands that to EnviaPDFParaFila, and then marks them printed or releases them. The database
 * columns are the only state the two steps share.
 */
#include "uPedidoMicroTerminal.h"

#include <cups/cups.h>

#include <QTemporaryDir>
#include <QUuid>
#include <cstdlib>
#include <stdexcept>

#include "Funcao_DB.h"
#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uNumerador.h"
#include "uRelatorioBR.h"
#include "uTravaVenda.h"

namespace {

// A claim older than this belongs to a server that died while printing: the
// lines may be claimed again.
constexpr int kMinutosReservaComanda = 5;

constexpr char kTerminalAbertura[] = "MICRO TERMINAL";

}  // namespace

// Finds an active product by the code typed at the terminal. With no match it returns early with
// `achado` unset, which the dialogue checks before it uses any other field.
TProdutoMicroTerminal produtoGet(QSqlDatabase conexao, int codigo) {
  TProdutoMicroTerminal p;
  TQuery q(conexao);
  // The code is compared as text without leading zeros: "007" typed at the terminal reaches here
  // as 7 and is looked up as "7". If several products share a code, the lowest mat_001 wins.
  if (!AbreSQL(q,
               QStringLiteral("select m.mat_001, m.mat_003, m.mat_008, m.b_peso_balanca, ud.uni_001, ud.uni_003"
                              " from materiais m join unidades ud on ud.uni_001 = m.uni_001 and ud.emp_001 = m.emp_001"
                              " where m.mat_004 = :codigo and m.emp_001 = :emp and m.sit_001 = 4"
                              " order by m.mat_001 limit 1"),
               {QString::number(codigo), kEmpresaMicroTerminal}))
    return p;
  p.achado = true;
  p.mat_001 = q.FieldByName(QStringLiteral("mat_001")).AsInteger();
  p.nome = q.FieldByName(QStringLiteral("mat_003")).AsString();
  p.preco = q.FieldByName(QStringLiteral("mat_008")).AsFloat();
  p.unidade = q.FieldByName(QStringLiteral("uni_003")).AsString();
  p.pesoBalanca = q.FieldByName(QStringLiteral("b_peso_balanca")).AsBoolean();
  // Both conditions are needed to ask the scale. A KG product without the flag has its grams typed
  // by the waiter, and a flagged product in another unit has its quantity typed too.
  p.pesar = p.unidade == QLatin1String("KG") && p.pesoBalanca;
  return p;
}

// Adds the order to the tab's open sale, or opens a sale when there is none. A non-zero id_venda
// means that everything was committed; a zero one comes with the reason in `recusa`, and that path
// returns before the commit. Database errors leave as exceptions, and the caller keeps the order
// so it can be tried again.
TGravacaoPedido GravaPedido(QSqlDatabase conexao, const TTerminal& t, TVersaoMicroTerminal versao) {
  const bool zorbal = versao == TVersaoMicroTerminal::Zorbal;
  const int emp = kEmpresaMicroTerminal;
  double total = 0;
  for (const auto& i : t.itens) total += i->valorTotal;
  // The lines are already rounded to money; rounding the sum removes the binary residue that
  // adding doubles leaves.
  total = ArredondaDinheiro(total);

  TGravacaoPedido r;
  TransacaoBanco tr(conexao);
  // Twice at most: a sale closed while we waited for its lock is read again, and
  // the tab then has no open sale (a new one opens) or is taken otherwise.
  for (int tentativa = 0; tentativa < 2 && r.id_venda == 0; ++tentativa) {
    TQuery q(conexao);
    // This read takes no lock, so the sale may change state before the next call locks it. That
    // call therefore checks again that it is still open.
    if (AbreSQL(q,
                QStringLiteral("select ven_001 from venda where emp_001 = :emp and ven_024 = 'C' and ven_026 = :comanda"
                               " and sit_001 = 8 order by ven_001 limit 1"),
                {emp, t.numComanda})) {
      const int id = q.Fields(0).AsInteger();
      QString recusa;
      if (!TravaVendaParaEscrita(conexao, emp, id, {SituacaoVenda::Aberta}, &recusa)) {
        // A sale in the middle of being closed is refused at once. Any other refusal gets one more
        // pass, which looks the tab up afresh; a refusal on that second pass is final.
        if (recusa == TextoVendaEmEncerramento() || tentativa > 0) {
          r.recusa = recusa;
          return r;
        }
        continue;
      }
      TQuery u(conexao);
      // The sum is done in the database on the row just locked, so amounts added by other stations
      // are kept: 12.30 stored plus an order of 2.47 gives 14.77. A null total counts as 0.
      AbreSQL(u,
              QStringLiteral("update venda set ven_009 = round(coalesce(ven_009, 0) + :total, 2)"
                             " where emp_001 = :emp and ven_001 = :id returning ven_001"),
              {total, emp, id});
      r.id_venda = id;
      break;
    }
    // No open sale. A tab pre-billed, or closed and waiting for its release, is
    // still taken: an order there would reopen a bill the customer already has.
    TQuery o(conexao);
    // Runs only when the tab has no open sale. A match refuses the order with a text chosen by the
    // state found.
    if (AbreSQL(o,
                QStringLiteral("select sit_001 from venda where emp_001 = :emp and ven_024 = 'C' and ven_026 = :comanda"
                               " and (sit_001 in (15, 19, 21) or (sit_001 = 1 and ven_015 = 1)) limit 1"),
                {emp, t.numComanda})) {
      r.recusa = TextoVendaAlterada(o.Fields(0).AsInteger());
      return r;
    }
    // Drawn on the same connection as the insert, so both belong to this transaction.
    const int id = ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_001"), QStringLiteral("emp_001"), {}},
                                 emp, conexao);
    TQuery i(conexao);
    // Placed into the statement as SQL text, because a bound value could not carry the expression
    // localtimestamp. A Zorbal sale starts with this column null.
    const QString abertura = zorbal ? QStringLiteral("null") : QStringLiteral("localtimestamp");
    // The sale is created with sit_001 = 8 and this order's total, so the next order for the same
    // tab finds it with the first query above and adds to it.
    DefineSQL(i, QStringLiteral("insert into venda (ven_001, ven_026, ven_002, cli_001, usu_001_1, ven_004, ven_009,"
                                " ven_024, emp_001, sit_001, nfce_contingencia, nfce_contingencia_enviada,"
                                " terminal_abertura, ven_023, vendas_pelo_ifood)"
                                " values (:id, :comanda, 0, 0, :usuario, %1, :total, 'C', :emp, 8, false, false,"
                                " :terminal, 'N', false)")
                     .arg(abertura));
    AtribuiParametrosPorNome(i, {{QStringLiteral("id"), id},
                                 {QStringLiteral("comanda"), t.numComanda},
                                 {QStringLiteral("usuario"), zorbal ? 2 : 1},
                                 {QStringLiteral("total"), total},
                                 {QStringLiteral("emp"), emp},
                                 {QStringLiteral("terminal"), QString::fromLatin1(kTerminalAbertura)}});
    i.ExecSQL();
    // A non-zero id also ends the loop.
    r.id_venda = id;
  }
  if (r.id_venda == 0) {
    r.recusa = TextoVendaAlterada(0);
    return r;
  }

  TQuery l(conexao);
  DefineSQL(l, QStringLiteral(
                   "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_006,"
                   " gar_001, ite_013, tamanho, ite_012, ite_011, ite_008, sit_001, b_venda_tamanho, b_70pc_valor_unit,"
                   " quantidade_impressao, desconto, data_hora_lancamento, imprime_comanda)"
                   " values (:emp, :venda, (select coalesce(max(ite_001), 0) + 1 from vendaitem"
                   "  where emp_001 = :emp and ven_001 = :venda),"
                   " :material, :quantidade, :valor, :total, :obs, 1, 7, 'M', 'N', 'N', 'N', 4, false, false, 0, 0,"
                   " localtimestamp, 0)"));
  // The Zorbal dialogue skips the OBS step, so its lines are written with an empty note.
  const QString obs = zorbal ? QString() : t.obs;
  for (const auto& item : t.itens) {
    AtribuiParametrosPorNome(l, {{QStringLiteral("emp"), emp},
                                 {QStringLiteral("venda"), r.id_venda},
                                 {QStringLiteral("material"), item->idMaterial},
                                 {QStringLiteral("quantidade"), item->quantidade},
                                 {QStringLiteral("valor"), item->valor},
                                 {QStringLiteral("total"), item->valorTotal},
                                 {QStringLiteral("obs"), obs}});
    l.ExecSQL();
  }
  // Reached only when the total and all the lines went in; an exception at any line leaves before
  // it, so a sale's total cannot grow without its items.
  tr.Commit();
  return r;
}

// Builds the ticket layout without data; ImprimeComanda attaches the rows. The field names here
// must match the column aliases of its query: comanda, quantidade, produto, ite_006 and tem_obs.
std::unique_ptr<TRelatorio> RelatorioComanda(TVersaoMicroTerminal versao) {
  auto r = std::make_unique<TRelatorio>();
  r->Nome = QStringLiteral("Pedido");
  r->Papel = TPapel::Bobina80;
  // An 80-wide roll less two margins of 3 leaves 74, the width of the rules; the columns fill it
  // too, with the product starting at 15 and taking 59.
  r->MargemEsquerda = r->MargemDireita = 3;
  r->MargemSuperior = r->MargemInferior = 3;
  r->Formatador = &FormatadorRelatorioBR();
  // The head as a group header: it sees the first row, so it can show the tab.
  r->Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("comanda"), 20)
      .Com(TElementoRelatorio::Rotulo(0, 0, 74, 9, QStringLiteral("COMANDA: [comanda]")).Negrito().Pontos(16))
      .Com(TElementoRelatorio::Traco(0, 11, 74))
      .Com(TElementoRelatorio::Rotulo(0, 12, 14, 5, QStringLiteral("QTDE")).Negrito())
      .Com(TElementoRelatorio::Rotulo(15, 12, 59, 5, QStringLiteral("Produto")).Negrito())
      .Com(TElementoRelatorio::Traco(0, 18, 74));
  auto& linha = r->Banda(TTipoBanda::Mestre, 5);
  // The band has to stretch along with the product field, so a long name wraps onto more lines
  // instead of being cut.
  linha.Estica = true;
  linha.Com(TElementoRelatorio::CampoDe(0, 0, 14, 5, QStringLiteral("quantidade"), TFormato::Quantidade))
      .Com(TElementoRelatorio::CampoDe(15, 0, 59, 5, QStringLiteral("produto")).Esticando());
  if (versao == TVersaoMicroTerminal::Kestin) {
    auto& nota = r->Banda(TTipoBanda::Mestre, 5);
    nota.Estica = true;
    // Evaluated per row: lines without a note print no empty "Obs:" band.
    nota.Condicao = QStringLiteral("tem_obs");
    nota.Com(TElementoRelatorio::Rotulo(15, 0, 59, 5, QStringLiteral("Obs: [ite_006]")).Esticando());
  }
  return r;
}

// Returning normally means CUPS accepted the job, not that paper came out. Each failure is thrown
// as std::runtime_error, which is how ImprimeComanda learns that it must release the lines.
void EnviaPDFParaFila(const QString& arquivo, const QString& impressora, const QString& titulo) {
  // Printing through QPrinter would not tell a queue that refuses jobs from one
  // that took them: the job id CUPS hands back does.
  QByteArray fila = impressora.toUtf8();
  // An empty name falls back to the default queue, and it is an error only if there is none
  // either.
  if (fila.isEmpty()) {
    const char* padrao = cupsGetDefault();
    if (padrao) fila = padrao;
  }
  if (fila.isEmpty()) throw std::runtime_error("Impressora não encontrada [" + impressora.toStdString() + "]");
  // A stopped queue takes the job and holds it: the kitchen would get nothing
  // while the lines stood printed.
  if (cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, fila.constData(), nullptr)) {
    // Option values are text, so the state is converted before the comparison. A queue that
    // reports no state is not taken as stopped, and one that CUPS cannot find skips this block and
    // is left to cupsPrintFile.
    const char* estado = cupsGetOption("printer-state", d->num_options, d->options);
    const bool parada = estado && std::atoi(estado) == IPP_PSTATE_STOPPED;
    const char* motivo = cupsGetOption("printer-state-reasons", d->num_options, d->options);
    // Copied because the option strings belong to `d` and are gone after cupsFreeDests. The
    // destination is freed before the throw so that the error path does not leak it.
    const std::string texto = motivo ? motivo : "";
    cupsFreeDests(1, d);
    if (parada)
      throw std::runtime_error("Impressora parada [" + fila.toStdString() + "]" + (texto.empty() ? "" : ": " + texto));
  }
  const int job = cupsPrintFile(fila.constData(), arquivo.toLocal8Bit().constData(), titulo.toUtf8().constData(), 0,
                                nullptr);
  // CUPS gives job ids from 1 up and returns 0 on failure, with the reason in cupsLastErrorString.
  if (job <= 0)
    throw std::runtime_error("Erro ao imprimir na impressora [" + fila.toStdString() + "]: " + cupsLastErrorString());
}

// Prints the sale's pending lines on one ticket and returns how many there were, or 0 when there
// was nothing to claim. On failure it releases the lines and rethrows, so the caller can tell an
// empty ticket from a failed one.
int ImprimeComanda(QSqlDatabase conexao, int id_venda, const QString& impressora, TVersaoMicroTerminal versao) {
  const int emp = kEmpresaMicroTerminal;
  // A new value for each call, so every later statement touches only the lines claimed here, even
  // when two terminals print the same tab at once.
  const QString reserva = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The claim commits on its own: no lock is held while the spooler is called.
  TQuery c(conexao);
  // Takes lines that are unprinted and either unclaimed or held by an expired claim. With the
  // limit of 5 minutes, a claim made at 12:00 still holds at 12:04 and can be taken over at 12:06.
  DefineSQL(c, QStringLiteral("update vendaitem set reserva_comanda = :reserva, reserva_comanda_em = localtimestamp"
                              " where emp_001 = :emp and ven_001 = :venda and imprime_comanda = 0"
                              " and (reserva_comanda is null"
                              "      or reserva_comanda_em < localtimestamp - make_interval(mins => :minutos))"));
  AtribuiParametrosPorNome(c, {{QStringLiteral("reserva"), reserva},
                               {QStringLiteral("emp"), emp},
                               {QStringLiteral("venda"), id_venda},
                               {QStringLiteral("minutos"), kMinutosReservaComanda}});
  // No line changed: all are printed already or another call holds them. The dialogue counts this
  // as success.
  if (c.ExecSQL() == 0) return 0;

  // The parameters are passed as a list, so any statement given to this helper must use :emp,
  // :venda and :reserva in that order. Filtering by the claim means that lines taken over by
  // another call after expiry are left alone.
  auto devolve = [&](const QString& sql) {
    TQuery d(conexao);
    AbreSQL(d, sql, {emp, id_venda, reserva});
  };
  const QString libera = QStringLiteral(
      "update vendaitem set reserva_comanda = null, reserva_comanda_em = null"
      " where emp_001 = :emp and ven_001 = :venda and reserva_comanda = :reserva returning 1");
  try {
    TQuery q(conexao);
    // Reads by the claim rather than by imprime_comanda, so lines added since the claim wait for
    // the next ticket.
    AbreSQL(q,
            QStringLiteral("select venda.ven_026 as comanda, vendaitem.ite_002 as quantidade, vendaitem.imprime_comanda,"
                           " materiais.mat_003 as produto, vendaitem.ite_006,"
                           " coalesce(vendaitem.ite_006, '') <> '' as tem_obs"
                           " from venda join vendaitem on vendaitem.emp_001 = venda.emp_001"
                           "  and vendaitem.ven_001 = venda.ven_001"
                           " join materiais on materiais.emp_001 = vendaitem.emp_001"
                           "  and materiais.mat_001 = vendaitem.mat_001"
                           " where venda.emp_001 = :emp and venda.ven_001 = :venda"
                           "  and vendaitem.reserva_comanda = :reserva order by vendaitem.ite_001"),
            {emp, id_venda, reserva});
    QSqlQuery resultado = q.TomaResultado();
    auto dados = DadosDaConsulta(resultado);
    const int linhas = dados->Linhas();
    // Claimed lines can still yield no rows, since the inner join drops those without a matching
    // product; the claim is given back at once instead of being left to expire.
    if (linhas == 0) {
      devolve(libera);
      return 0;
    }
    auto rel = RelatorioComanda(versao);
    rel->Dados = dados;
    // The folder and the PDF are deleted when this leaves scope, on success or on exception; by
    // then cupsPrintFile has already handed the file over.
    QTemporaryDir tmp;
    if (!tmp.isValid()) throw std::runtime_error("Não foi possível criar a pasta temporária do pedido");
    const QString pdf = tmp.filePath(QStringLiteral("pedido.pdf"));
    SalvaRelatorioPDF(*rel, pdf);
    EnviaPDFParaFila(pdf, impressora, rel->Nome);
    // Marked only after the queue has taken the job, so a failure in rendering or sending leaves
    // the lines pending.
    devolve(QStringLiteral("update vendaitem set imprime_comanda = 1, reserva_comanda = null, reserva_comanda_em = null"
                           " where emp_001 = :emp and ven_001 = :venda and reserva_comanda = :reserva returning 1"));
    return linhas;
  } catch (...) {
    // Not printed: the lines go back, for the next ticket of the tab.
    try {
      // An error here is swallowed so that the `throw` below still reports the original failure.
      // Lines that could not be released become claimable again once the claim expires.
      devolve(libera);
    } catch (...) {
    }
    throw;
  }
}
