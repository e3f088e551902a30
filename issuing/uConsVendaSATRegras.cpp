/*
 * Reads a company's fiscal sales from the database, works out where each document stands with the
 * authority, and runs the cancellation and contingency sending offered on them. One column list
 * feeds both the search and the single-sale read, and LeLinhas turns either result into
 * TVendaFiscal rows whose derived status the refusal checks and the sender go by. Cancelling
 * rereads the sale, cancels the fiscal document and only then the sale itself, so an interrupted
 * cancellation can be resumed. NFC-e work goes through a replaceable TOperacoesNFCe, shared by
 * cancellation and sending, whose failures come back as results with a code, a cause and the raw
 * report.
 */
#include "uConsVendaSATRegras.h"

#include "uDinheiro.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <exception>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uCaminhos.h"
#include "uCancelamentoECF.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "uGeradorSAT.h"
#include "uGerarNFCe.h"
#include "uRegrasNFCe.h"
#include "uSessao.h"
#include "untConstSAT.h"

// The result is also pasted as literal text into the search SQL, so it must stay one of these
// fixed words and never carry text typed by the user. SAT leaves the switch and shares the final
// return, which also covers a value outside the enumeration.
QString TipoFiscalFiltro(TTipoFiscalFiltro tipo) {
  switch (tipo) {
    case TTipoFiscalFiltro::NFCe:
      return QStringLiteral("NFCE");
    case TTipoFiscalFiltro::ECF:
      return QStringLiteral("ECF");
    case TTipoFiscalFiltro::MFE:
      return QStringLiteral("MFE");
    case TTipoFiscalFiltro::SAT:
      break;
  }
  return QStringLiteral("SAT");
}

// The tests run in order of precedence: a cancelled sale is kCancelada whatever its type, ECF has
// nothing to transmit, and SAT and MF-e count as sent from the start. Only NFC-e depends on the
// contingency flags and the clock. An unknown or blank type gives no status, which
// TextoStatusEnvioSefaz shows as an empty text.
std::optional<int> StatusEnvioSefaz(int sit_001, const QString& tipofiscal, bool contingencia, bool enviada,
                                    const QDateTime& emissao, const QDateTime& agora) {
  const QString tipo = tipofiscal.trimmed().toUpper();
  if (sit_001 == 2) return kCancelada;
  if (tipo == u"ECF") return kNaoSeAplica;
  if (tipo == u"SAT" || tipo == u"MFE") return kEnviada;
  if (tipo != u"NFCE") return std::nullopt;
  // An NFC-e issued on line needs no sent flag: the absence of contingency is enough. Past this
  // line the note was issued off line and is still owed. Issued on the 1st at 10:00:00, it is
  // kNaoEnviada at 09:59:59 on the 2nd (86399 seconds) and kPrazoVencido one second later (86400).
  if (!contingencia || enviada) return kEnviada;
  // The authority takes a note issued off line within 24 hours of its
  // emission: at 24 hours exactly its time is up.
  if (emissao.isValid() && emissao.secsTo(agora) < 24 * 3600) return kNaoEnviada;
  // An invalid emission date also ends here, since no remaining time can be worked out for it.
  return kPrazoVencido;
}

// A claimed closing goes first because LeLinhas has already composed its full explanation in
// motivo_pendencia. For the others only a note still owed has a reason to show: a reason left in
// the column after the note was sent or cancelled is hidden by the status test.
QString MotivoPendenciaNFCe(const TVendaFiscal& venda) {
  if (venda.encerramento_pendente) return venda.motivo_pendencia;
  if (venda.status_envio_sefaz != kNaoEnviada && venda.status_envio_sefaz != kPrazoVencido) return {};
  const QString motivo = venda.motivo_pendencia.trimmed();
  return motivo.isEmpty() ? QStringLiteral("Emitida em contingência; o motivo não foi registrado.") : motivo;
}

QString TextoStatusEnvioSefaz(const std::optional<int>& status) {
  if (!status) return {};
  switch (*status) {
    case kNaoSeAplica:
      return QStringLiteral("NÃO SE APLICA");
    case kEnviada:
      return QStringLiteral("ENVIADA");
    case kNaoEnviada:
      // Issued off line and not yet transmitted: the cashier must see it is a
      // contingency note still owed to the authority.
      return QStringLiteral("CONTINGÊNCIA - NÃO ENVIADA");
    case kPrazoVencido:
      return QStringLiteral("PRAZO VENCIDO");
    case kCancelada:
      return QStringLiteral("CANCELADA");
    case kEncerramentoPendente:
      return QStringLiteral("ENCERRAMENTO PENDENTE");
    default:
      return {};
  }
}

namespace {

// The columns of a row; `v` the sale. A sale paid in several cash items (or in
// two registers) is one row, with the register of its latest item.
const QString kColunas = QStringLiteral(
    "select v.ven_001 as id_venda, v.emp_001 as id_empresa, v.ven_037 as emissao,"
    " coalesce(v.numero_cupom, 0) as nro_cupom, coalesce(v.ven_009, 0) as valor,"
    " (coalesce(trim(v.ven_034), '') <> '' or v.sit_001 = 2) as sat_cancelado,"
    " cast(case v.ven_024 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
    " when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end as varchar(20)) as tipo_venda,"
    " c.cli_002 as nome_cliente, v.ven_038 as chave_acesso, v.ven_034 as chave_cancelamento,"
    " v.ven_024, v.tipofiscal, v.sit_001, v.nfce_contingencia, v.nfce_contingencia_enviada,"
    " v.nfce_motivo_pendencia,"
    " (select cx.id_situacao from caixaitem ci join caixa cx on cx.id_caixa = ci.id_caixa"
    " and cx.id_empresa = ci.id_empresa where ci.id_venda = v.ven_001 and ci.id_empresa = v.emp_001"
    " order by ci.id_caixa desc limit 1) as situacao_caixa,"
    " (r.id_venda is not null) as encerramento_pendente, r.estacao as estacao_reserva,"
    " r.motivo_pendencia as motivo_reserva, r.data as data_reserva"
    " from venda v"
    " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
    " left join encerramento_reserva r on r.id_empresa = v.emp_001 and r.id_venda = v.ven_001"
    " where (exists (select 1 from caixaitem ci where ci.id_venda = v.ven_001 and ci.id_empresa = v.emp_001)"
    " or r.id_venda is not null)");

// Only an NFC-e with its access key: a note begun and never finished holds the
// numeric code there.
const QString kChaveNFCe = QStringLiteral(" and length(trim(v.ven_038)) = 44 ");

// Expects an open query built on kColunas, since the fields are read by the aliases given there; a
// column added to one must be added to the other. Reading starts at the current row and an empty
// result gives an empty vector. The same `agora` serves the whole list, so two notes are not
// judged against different instants.
std::vector<TVendaFiscal> LeLinhas(TQuery& q, const QDateTime& agora) {
  std::vector<TVendaFiscal> vendas;
  for (; !q.Eof(); q.Next()) {
    TVendaFiscal v;
    v.id_venda = q.FieldByName(QStringLiteral("id_venda")).AsInteger();
    v.id_empresa = q.FieldByName(QStringLiteral("id_empresa")).AsInteger();
    v.emissao = q.FieldByName(QStringLiteral("emissao")).AsDateTime();
    v.nro_cupom = q.FieldByName(QStringLiteral("nro_cupom")).AsInteger();
    v.valor = q.FieldByName(QStringLiteral("valor")).AsFloat();
    v.sat_cancelado = q.FieldByName(QStringLiteral("sat_cancelado")).AsBoolean();
    v.tipo_venda = q.FieldByName(QStringLiteral("tipo_venda")).AsString();
    v.nome_cliente = q.FieldByName(QStringLiteral("nome_cliente")).AsString();
    v.chave_acesso = q.FieldByName(QStringLiteral("chave_acesso")).AsString();
    v.chave_cancelamento = q.FieldByName(QStringLiteral("chave_cancelamento")).AsString();
    v.ven_024 = q.FieldByName(QStringLiteral("ven_024")).AsString();
    v.tipofiscal = q.FieldByName(QStringLiteral("tipofiscal")).AsString();
    v.sit_001 = q.FieldByName(QStringLiteral("sit_001")).AsInteger();
    v.nfce_contingencia = q.FieldByName(QStringLiteral("nfce_contingencia")).AsBoolean();
    v.nfce_contingencia_enviada = q.FieldByName(QStringLiteral("nfce_contingencia_enviada")).AsBoolean();
    v.situacao_caixa = q.FieldByName(QStringLiteral("situacao_caixa")).AsInteger();
    v.motivo_pendencia = q.FieldByName(QStringLiteral("nfce_motivo_pendencia")).AsString();
    // Worked out for each row first; a pending closing below then replaces the result, even on a
    // cancelled sale.
    v.status_envio_sefaz = StatusEnvioSefaz(v.sit_001, v.tipofiscal, v.nfce_contingencia,
                                            v.nfce_contingencia_enviada, v.emissao, agora);
    if (q.FieldByName(QStringLiteral("encerramento_pendente")).AsBoolean()) {
      // A closing claimed while its document was issued: what the authority or
      // the device made of it is not known here until the claim is settled.
      v.encerramento_pendente = true;
      v.status_envio_sefaz = kEncerramentoPendente;
      // The station and reason may be null or blank in the claim. The station then shows as "?"
      // and the reason as a general sentence, so the message always reads as a whole.
      const QString estacao = q.FieldByName(QStringLiteral("estacao_reserva")).AsString().trimmed();
      const QString motivo = q.FieldByName(QStringLiteral("motivo_reserva")).AsString().trimmed();
      v.motivo_pendencia =
          QStringLiteral("Encerramento iniciado na estação %1 em %2 e não concluído: ")
              .arg(estacao.isEmpty() ? QStringLiteral("?") : estacao,
                   FormatoBR().FormataDataHora(q.FieldByName(QStringLiteral("data_reserva")).AsDateTime())) +
          (motivo.isEmpty() ? QStringLiteral("o documento fiscal está sendo emitido ou ainda não foi consultado.")
                            : motivo);
    }
    vendas.push_back(std::move(v));
  }
  return vendas;
}

}  // namespace

// Builds the SQL in pieces: the common columns, the conditions that hold for each row, then a
// parenthesised group joining the dated documents with the claimed closings by "or". Company,
// coupon, customer and sale type stand outside that group, so they restrict the claimed closings
// too. Moving one of them inside would let claims through that the user filtered out.
std::vector<TVendaFiscal> PesquisaVendasFiscais(QSqlDatabase conexao, const TFiltroVendasFiscais& filtro,
                                                int id_empresa, const QDateTime& agora) {
  const bool nfce = filtro.tipoFiscal == TTipoFiscalFiltro::NFCe;
  QString sql = kColunas + QStringLiteral(" and v.emp_001 = :id_empresa");
  bool cupomValido = true;
  const QString cupomTexto = filtro.cupom.trimmed();
  // toInt also reports failure on an empty text, so the next line tests for emptiness first: an
  // empty field sets no condition, "123" filters by number, and "12a" adds "and false", giving an
  // empty list instead of ignoring what was typed.
  const int cupom = cupomTexto.toInt(&cupomValido);
  if (!cupomTexto.isEmpty()) sql += cupomValido ? QStringLiteral(" and v.numero_cupom = :cupom") : QStringLiteral(" and false");
  const QString cliente = filtro.cliente.trimmed();
  if (!cliente.isEmpty()) sql += QStringLiteral(" and c.cli_002 like :cliente");
  sql += CondicaoTipoVenda(filtro.tipo);
  const QString tipoFiscal = TipoFiscalFiltro(filtro.tipoFiscal);
  // Opens two parentheses: the inner one closes after the fiscal type, the outer one just before
  // the order by. Each situation below may therefore only add "and" conditions, which bind to the
  // dated documents and not to the claimed closings.
  sql += QStringLiteral(" and ((v.ven_038 is not null and v.ven_037 >= :data1 and v.ven_037 < :data2");
  switch (filtro.situacao) {
    case TSituacaoFiscalFiltro::Emitidas:
      // The cancellation key is null on some rows and blank on others, so both count as not
      // cancelled.
      sql += QStringLiteral(" and coalesce(trim(v.ven_034), '') = '' ");
      if (nfce) sql += kChaveNFCe;
      break;
    case TSituacaoFiscalFiltro::Canceladas:
      // Goes by the sale's own situation and not by the cancellation key, and asks for no complete
      // NFC-e key, so a cancelled note is listed whatever its key column holds.
      sql += QStringLiteral(" and v.sit_001 = 2 ");
      break;
    case TSituacaoFiscalFiltro::EmContingencia:
      // Lists the notes issued off line whether or not they were sent since; the status column
      // tells them apart.
      sql += QStringLiteral(" and v.nfce_contingencia ");
      break;
    case TSituacaoFiscalFiltro::Todas:
      if (nfce) sql += kChaveNFCe;
      break;
  }
  sql += QStringLiteral(" and v.tipofiscal = '") + tipoFiscal + QStringLiteral("')");
  // A closing left claimed is listed whatever its date (a note may stand at the
  // authority for it) until it is settled.
  if (filtro.situacao == TSituacaoFiscalFiltro::Todas)
    sql += QStringLiteral(" or r.tipofiscal = '") + tipoFiscal + QStringLiteral("'");
  sql += QStringLiteral(") order by v.ven_037, v.ven_001 ");

  TQuery q(conexao);
  q.SetSQL(sql);
  // The period is half open: from midnight of the first day up to, but not including, midnight
  // after the last. For 1 to 31 March the limits are 1 March 00:00 and 1 April 00:00, so a sale at
  // 23:59:59 on the 31st is included, fractions of a second and all.
  q.ParamByName(QStringLiteral("data1")).Value = QDateTime(filtro.de, QTime(0, 0));
  q.ParamByName(QStringLiteral("data2")).Value = QDateTime(filtro.ate.addDays(1), QTime(0, 0));
  q.ParamByName(QStringLiteral("id_empresa")).Value = id_empresa;
  // These two parameters exist only when their condition was added to the SQL above, hence
  // FindParam, whose null result is tested, in place of ParamByName.
  if (TParam* p = q.FindParam(QStringLiteral("cupom"))) p->Value = cupom;
  if (TParam* p = q.FindParam(QStringLiteral("cliente")))
    p->Value = QStringLiteral("%") + cliente + QStringLiteral("%");
  q.Open();
  return LeLinhas(q, agora);
}

// Reads one sale with the same columns and derived status as the list, but with no filter on date,
// fiscal type or key. The condition inside kColunas still applies: a sale with neither a cash item
// nor a claimed closing is not found and gives nullopt, just like a wrong number or another
// company's sale.
std::optional<TVendaFiscal> LeVendaFiscal(QSqlDatabase conexao, int id_venda, int id_empresa,
                                          const QDateTime& agora) {
  TQuery q(conexao);
  q.SetSQL(kColunas + QStringLiteral(" and v.ven_001 = :venda and v.emp_001 = :emp"));
  q.ParamByName(QStringLiteral("venda")).Value = id_venda;
  q.ParamByName(QStringLiteral("emp")).Value = id_empresa;
  q.Open();
  auto linhas = LeLinhas(q, agora);
  if (linhas.empty()) return std::nullopt;
  return std::move(linhas.front());
}

// Asks the database for the SAT total of the period, independent of the coupon, customer, type and
// situation filters of the list. Sales that are cancelled, or whose document alone is cancelled,
// stay out; a period without sales gives 0 through the coalesce.
double SatTotal(QSqlDatabase conexao, const QDate& de, const QDate& ate, int id_empresa) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select coalesce(sum(ven_009), 0) from venda where ven_037 >= :data1 and ven_037 < :data2"
                         " and tipofiscal = 'SAT' and ven_038 is not null and emp_001 = :id_empresa and sit_001 <> 2"
                         " and coalesce(trim(ven_034), '') = ''"),
          {QDateTime(de, QTime(0, 0)), QDateTime(ate.addDays(1), QTime(0, 0)), id_empresa});
  return q.Fields(0).AsFloat();
}

// Sums only the rows given, so it follows the filters, unlike SatTotal. Cancelled rows and claimed
// closings are skipped, the latter because their document may never have been issued. Rounding at
// each addition keeps the residue of binary fractions from building up over a long list: in plain
// doubles 0.1 + 0.2 is already slightly more than 0.3.
double TotalVendasListadas(const std::vector<TVendaFiscal>& vendas) {
  double total = 0;
  for (const TVendaFiscal& v : vendas)
    if (!v.sat_cancelado && !v.encerramento_pendente) total = ArredondaDinheiro(total + v.valor);
  return total;
}

namespace {
// Shared by the reprint, e-mail and cancellation checks, each of which calls it before its own
// tests: while the claim stands, the other fields of the row cannot tell what became of the
// document.
std::optional<TRecusaCupom> RecusaEncerramentoPendente(const TVendaFiscal& venda) {
  if (!venda.encerramento_pendente) return std::nullopt;
  return TRecusaCupom{QStringLiteral("O encerramento desta venda não foi concluído e o seu documento fiscal ainda não"
                                     " foi confirmado: ") +
                      venda.motivo_pendencia};
}
}  // namespace

// Tests sat_cancelado, which is true when either the document or the sale is cancelled. The
// cancellation check looks at sit_001 alone, so a half-cancelled sale can be finished but not
// reprinted.
std::optional<TRecusaCupom> RecusaReimpressaoFiscal(const TVendaFiscal& venda) {
  if (auto r = RecusaEncerramentoPendente(venda)) return r;
  if (venda.sat_cancelado)
    return TRecusaCupom{QStringLiteral("Não é possível reimprimir pois este cupom foi cancelado!")};
  return std::nullopt;
}

std::optional<TRecusaCupom> RecusaEmailFiscal(const TVendaFiscal& venda) {
  if (auto r = RecusaEncerramentoPendente(venda)) return r;
  if (venda.sat_cancelado) return TRecusaCupom{QStringLiteral("Não é possível enviar pois este cupom foi cancelado!")};
  return std::nullopt;
}

std::optional<TRecusaCupom> RecusaCancelamentoFiscal(const TVendaFiscal& venda) {
  // A document cancelled whose sale is not (the sale's cancellation failed
  // after the device's) may be cancelled again: only the sale is left to do.
  if (auto r = RecusaEncerramentoPendente(venda)) return r;
  if (venda.sit_001 == 2)
    return TRecusaCupom{QStringLiteral("Este cupom já foi cancelado!")};
  // The situation is that of the register of the sale's latest cash item, and 4 is the one value
  // accepted as open. The reversals made by the cancellation belong to that register.
  if (venda.situacao_caixa != 4) return TRecusaCupom{QStringLiteral("O caixa dessa venda não encontra-se aberto!")};
  if (!DireitoCancelamento(venda.ven_024))
    return TRecusaCupom{QStringLiteral("Sem permissão para cancelar esse tipo de venda!"), true};
  return std::nullopt;
}

// Surrounding blanks do not count: 14 characters are refused and 15 are accepted. Cancela does not
// repeat this test, so it is up to its caller to make it beforehand.
std::optional<QString> RecusaJustificativaCancelamento(const QString& justificativa) {
  if (justificativa.trimmed().size() < 15)
    return QStringLiteral("É necessário uma justificativa com  mais 15 caracteres!");
  return std::nullopt;
}

// Finds the XML of a CF-e on disk, first in the folder of its emission month and then anywhere
// below the base folder, for files stored under another month. An empty result means there is no
// key or no file, and the caller must test for it.
QString ArquivoCFe(const QString& tipofiscal, const QDateTime& emissao, const QString& chave) {
  const QString pasta = IncluiBarraFinal(ConfiguracaoSAT::PastaAplicacao) +
                        (tipofiscal.trimmed().toUpper() == u"MFE" ? QStringLiteral("MFE/MFEVenda/")
                                                                  : QStringLiteral("CFeVenda/"));
  const QString nome = QStringLiteral("CFe") + chave.trimmed() + QStringLiteral(".xml");
  // Without a key the name would be just "CFe.xml", and the search below could return a file that
  // has nothing to do with the sale.
  if (chave.trimmed().isEmpty()) return {};
  if (emissao.isValid()) {
    // The month is padded to two digits: an SAT of March 2024 is looked for in CFeVenda/2024/03/.
    // Here arg applies to the "%1/%2/" piece alone, before the joining, so a percent sign in the
    // application's path is left untouched.
    const QString doMes = pasta + QStringLiteral("%1/%2/").arg(emissao.date().year()).arg(emissao.date().month(), 2, 10,
                                                                                           QLatin1Char('0')) +
                          nome;
    if (QFileInfo(doMes).isFile()) return doMes;
  }
  // The loop returns on its first pass; it is there only to hold the iterator and test whether it
  // found anything.
  for (QDirIterator it(pasta, {nome}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) return it.next();
  return {};
}

// ---- the NFC-e operations

namespace {

// Not owned: whoever installs an object keeps it alive until another, or nullptr, takes its place.
TOperacoesNFCe* operacoesInstaladas = nullptr;

}  // namespace

// Returns what was installed before so that the caller can put it back afterwards. Passing nullptr
// brings back the default of OperacoesNFCe.
TOperacoesNFCe* DefineOperacoesNFCe(TOperacoesNFCe* operacoes) {
  TOperacoesNFCe* anterior = operacoesInstaladas;
  operacoesInstaladas = operacoes;
  return anterior;
}

// The default is created on first use and lives until the program ends, so the returned reference
// stays valid. An installed object is only lent, and a reference to it should not be kept beyond
// the operation.
TOperacoesNFCe& OperacoesNFCe() {
  static TOperacoesGerarNFCe padrao;
  return operacoesInstaladas ? *operacoesInstaladas : padrao;
}

// Common path of the three operations: creates a GerarNFCe for this call alone, shows it to
// OnCriar, runs the operation and copies its outcome before the object goes away. An exception
// from the operation becomes a failed result, so callers have one way of failing to handle.
TOperacoesNFCe::TRetorno TOperacoesGerarNFCe::Executa(const std::function<bool(GerarNFCe&)>& operacao) {
  GerarNFCe g;
  if (OnCriar) OnCriar(g);
  TRetorno r;
  try {
    r.ok = operacao(g);
    r.codigoRet = g.codigoRet;
    r.mensagem = g.mensagem;
    if (!r.ok) r.detalhe = g.erroTransporte;
  } catch (const std::exception& e) {
    // The whole result is replaced, dropping whatever was copied before the exception. The code -1
    // stands for no answer from the authority: TextoFalhaOperacaoNFCe prints only positive codes.
    // The message gets the readable cause, and detalhe keeps the exception's own text for the log.
    r = {false, -1, CausaErroSefaz(QString::fromUtf8(e.what())), QString()};
    r.detalhe = QString::fromUtf8(e.what());
  }
  // A printing problem does not undo an event already registered: the result stays ok and the
  // problem travels in aviso. Turning it into a failure would make Cancela stop before cancelling
  // the sale.
  if (r.ok && !g.impresso)
    r.aviso = QStringLiteral("O evento foi registrado, mas não foi impresso: ") + g.erroImpressao;
  return r;
}

TOperacoesNFCe::TRetorno TOperacoesGerarNFCe::TransmitirContingencia(int id_venda, int id_empresa) {
  return Executa([&](GerarNFCe& g) { return g.TransmitirContingencia(id_venda, id_empresa); });
}

TOperacoesNFCe::TRetorno TOperacoesGerarNFCe::Cancelar(int id_venda, int id_empresa, const QString& justificativa) {
  return Executa([&](GerarNFCe& g) { return g.Cancelar(id_venda, id_empresa, justificativa); });
}

TOperacoesNFCe::TRetorno TOperacoesGerarNFCe::Imprimir(int id_venda, int id_empresa, bool pdf,
                                                       const QString& caminho_pdf) {
  return Executa([&](GerarNFCe& g) { return g.Imprimir(id_venda, id_empresa, pdf, caminho_pdf); });
}

// ---- cancellation

namespace {

// The device's message is filled in last, so a "%1" inside it is shown as it came and not taken
// for a place to fill.
QString CodigoErro(const QString& tipo, int codigo, const QString& mensagem) {
  return QStringLiteral("Código erro %1: %2\r\n%3").arg(tipo).arg(codigo).arg(mensagem);
}

}  // namespace

// The clock can be replaced after construction; it is used to work out the status of the sale
// reread by Cancela.
TCancelamentoVendaFiscal::TCancelamentoVendaFiscal(QSqlDatabase conexao, int id_empresa, int id_usuario)
    : Relogio([] { return QDateTime::currentDateTime(); }),
      conexao_(conexao),
      empresa_(id_empresa),
      usuario_(id_usuario) {}

// Cancels the document first and the sale second. If the document is refused, the sale is left as
// it was; if the sale fails afterwards, the message asks for a new attempt, which finds the
// cancellation key filled and goes straight to the sale. On success the text may still hold a
// warning, so callers should show it when it is not empty.
TCancelamentoVendaFiscal::TResultado TCancelamentoVendaFiscal::Cancela(const TVendaFiscal& venda, int id_autorizador,
                                                                      const QString& justificativa) {
  // What another station did since the list was read counts, not the list.
  const std::optional<TVendaFiscal> atual = LeVendaFiscal(conexao_, venda.id_venda, empresa_, Relogio());
  if (!atual) return {false, QStringLiteral("Venda não encontrada!")};
  // The refusals are checked again on the fresh row, which catches a sale cancelled or a register
  // closed elsewhere while the window was open. From here on only `atual` is used, not the row
  // received.
  if (const auto r = RecusaCancelamentoFiscal(*atual)) return {false, r->texto};
  const int id = atual->id_venda;
  const QString tipo = atual->tipofiscal.trimmed().toUpper();
  QString avisoDocumento;

  // A document cancelled before (the sale's cancellation failed after it) is
  // never asked for again: only the sale is left.
  if (atual->chave_cancelamento.trimmed().isEmpty()) {
    if (tipo == u"SAT" || tipo == u"MFE") {
      GerarCFe g(conexao_);
      if (OnCriarGerarCFe) OnCriarGerarCFe(g);
      if (!g.Cancelar(id, empresa_)) return {false, CodigoErro(QStringLiteral("SAT/MFE"), g.codigoRet, g.mensagem)};
    } else if (tipo == u"NFCE") {
      TOperacoesNFCe& nfce = OperacoesNFCe();
      // A note issued off line that never reached the authority cannot be
      // cancelled there, and dropping its file would leave its number neither
      // authorised, cancelled nor voided: it is sent first.
      if (atual->nfce_contingencia && !atual->nfce_contingencia_enviada) {
        const TOperacoesNFCe::TRetorno r = nfce.TransmitirContingencia(id, empresa_);
        if (!r.ok)
          return {false, QStringLiteral("A NFC-e emitida em contingência não pôde ser enviada à SEFAZ e por isso "
                                        "ainda não pode ser cancelada.\r\n") +
                             TextoFalhaOperacaoNFCe(r.codigoRet, r.mensagem)};
      }
      // Reached by notes issued on line, by those sent earlier and by the one just transmitted
      // above; the authority knows the note in each case.
      const TOperacoesNFCe::TRetorno r = nfce.Cancelar(id, empresa_, justificativa);
      if (!r.ok) return {false, TextoFalhaOperacaoNFCe(r.codigoRet, r.mensagem)};
      avisoDocumento = r.aviso;
    } else {
      // Any type other than SAT, MFE and NFCE is handled as ECF, a blank one included.
      QString mensagem;
      if (!CancelamentoECF().Cancelar(id, empresa_, mensagem)) return {false, mensagem};
    }
  }

  // The document is cancelled now; so is the sale, with every reversal.
  QString falha;
  bool ok = false;
  try {
    // InativaVenda can fail by returning false or by throwing, and both must lead to the same
    // message, because the document is already cancelled by now. Letting the exception out would
    // hide that from the user; its text, when there is one, is added to the message.
    ok = TRotinasCaixa(conexao_, empresa_, usuario_)
             .InativaVenda(id, id_autorizador, justificativa.trimmed(), true, true, true);
  } catch (const std::exception& e) {
    falha = QString::fromUtf8(e.what());
  }
  if (ok) return {true, avisoDocumento};
  QString aviso = QStringLiteral("O documento fiscal foi cancelado, mas a venda não. Cancele o cupom novamente "
                                 "para concluir o cancelamento da venda.");
  if (!falha.isEmpty()) aviso += QStringLiteral("\r\n") + falha;
  return {false, aviso};
}

// ---- contingency sending

bool TEnvioNFCeContingencia::EnviaNFCeContingencia(const QList<TVendaContingencia>& vendas, int& qtde_notas) {
  Linhas.clear();
  ArquivoLog.clear();
  enviadas = falhas = 0;
  // A company of 0 means the one of the current session.
  const int empresa = id_empresa != 0 ? id_empresa : SessaoAtual.iEmp;
  TOperacoesNFCe& nfce = OperacoesNFCe();
  for (const TVendaContingencia& v : vendas) {
    // Notes past their time are tried as well, leaving the answer to the authority. Rows skipped
    // here enter neither the log nor the counts, so a list may be passed whole, with sent,
    // cancelled and claimed ones in it.
    if ((v.status_envio_sefaz != kNaoEnviada && v.status_envio_sefaz != kPrazoVencido) || v.sat_cancelado) continue;
    TOperacoesNFCe::TRetorno r;
    try {
      r = nfce.TransmitirContingencia(v.id_venda, empresa);
    } catch (const std::exception& e) {
      // One note that fails does not keep the others from being sent.
      r = {false, -1, CausaErroSefaz(QString::fromUtf8(e.what()))};
      r.detalhe = QString::fromUtf8(e.what());
    }
    if (r.ok) {
      Linhas << QStringLiteral("Venda %1, Chave %2 . OK!").arg(v.id_venda).arg(v.chave_acesso);
      ++enviadas;
    } else {
      // One line per note: the authority's code and text, or the cause.
      auto linha = [](QString t) {
        // The CR LF pairs go first: replacing the lone LF before them would leave a stray CR in
        // the line. "A\r\nB\nC" becomes "A - B - C".
        return t.replace(QStringLiteral("\r\n"), QStringLiteral(" - ")).replace(QLatin1Char('\n'), QStringLiteral(" - "));
      };
      const QString causa = linha(TextoFalhaOperacaoNFCe(r.codigoRet, r.mensagem));
      // The log keeps the transport's own report (the one the cause was read
      // from) beside the operator's words.
      const QString relato = r.detalhe.trimmed();
      // When CausaErroSefaz gives the report back unchanged there is nothing more to tell, and the
      // detail would only repeat the cause.
      const QString detalhe = relato.isEmpty() || CausaErroSefaz(relato) == relato
                                  ? QString()
                                  : QStringLiteral(" | Detalhe: ") + linha(relato);
      // The detail is joined after the places are filled, so percent signs in it stay as they are.
      // The update below touches the note only while it is still in contingency and unsent, so a
      // note sent meanwhile by another station does not get a new reason, and the cause is cut to
      // 1000 characters.
      Linhas << QStringLiteral("Venda %1, Chave %2 . Erro : %3").arg(v.id_venda).arg(v.chave_acesso, causa) + detalhe;
      // The console shows the note's latest cause while it stays owed.
      ExecutaSQLParametros(ConexaoPrincipal(),
                           QStringLiteral("update venda set nfce_motivo_pendencia = :motivo where ven_001 = :venda"
                                          " and emp_001 = :emp and nfce_contingencia and not nfce_contingencia_enviada"),
                           {causa.left(1000), v.id_venda, empresa});
      ++falhas;
    }
  }
  // The number tried, not the size of the list. With none tried no log is written and the result
  // is true, so the caller needs this count to tell "nothing to send" from "all sent".
  qtde_notas = enviadas + falhas;
  if (qtde_notas > 0) {
    const QDateTime agora = Relogio ? Relogio() : QDateTime::currentDateTime();
    const QString pasta = CaminhoPrograma(QStringLiteral("NFCe\\NFCeContingencia"));
    const QString arquivo = pasta + QStringLiteral("/log_transmissao") +
                            agora.toString(QStringLiteral("dd_MM_yyyy_HH_mm")) + QStringLiteral(".txt");
    QDir().mkpath(pasta);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a full disk
    // leaves no half-written log. ArquivoLog is set only after that, and an empty value keeps the
    // question below from offering a file that was not saved.
    QSaveFile f(arquivo);
    const QByteArray texto = (Linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && f.commit()) {
      ArquivoLog = arquivo;
    } else {
      MostraAviso(QStringLiteral("Não foi possível gravar o arquivo de log ") + arquivo);
    }
    if (falhas > 0 && !ArquivoLog.isEmpty() &&
        PerguntaSimNao(QStringLiteral("Erros ao transmitir NFCe's. Foi criado um arquivo  de log contendo os erros "
                                      "encontrados. Gostaria de abrir o arquivo a seguir?\r\n") +
                           ArquivoLog,
                       kTituloAtencao, IconeMensagem::Aviso)) {
      if (AbreArquivo)
        AbreArquivo(ArquivoLog);
      else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ArquivoLog)))
        // No viewer on this station: the user can still find the file.
        MostraInformacao(QStringLiteral("Não foi possível abrir um visualizador. O log está em: ") + ArquivoLog);
    }
  }
  return falhas == 0;
}

// Copies every row without choosing: the sender decides by the status. A claimed closing goes
// along but is skipped there, since its status is neither of the two that are sent.
QList<TVendaContingencia> VendasParaEnvio(const std::vector<TVendaFiscal>& vendas) {
  QList<TVendaContingencia> l;
  for (const TVendaFiscal& v : vendas) {
    TVendaContingencia c;
    c.id_venda = v.id_venda;
    c.sat_cancelado = v.sat_cancelado;
    c.chave_acesso = v.chave_acesso;
    c.status_envio_sefaz = v.status_envio_sefaz.value_or(0);
    l << c;
  }
  return l;
}

// The object is static because only its address is handed over and it must outlive this call.
// Calling again registers the same object.
void InstalaEnvioContingenciaNFCe() {
  static TEnvioNFCeContingencia envio;
  DefineEnvioContingencia(&envio);
}

// A positive code is the authority's and goes on a line of its own before the cause: code 5 gives
// "Código erro NFCe: 5" and the text below it. Zero and negative codes are left out, and if the
// cause is empty too a general sentence takes its place, so the user never gets an empty message.
QString TextoFalhaOperacaoNFCe(int codigo, const QString& mensagem) {
  const QString texto = CausaErroSefaz(mensagem);
  if (codigo > 0) return QStringLiteral("Código erro NFCe: %1\r\n").arg(codigo) + texto;
  return texto.isEmpty() ? QStringLiteral("A operação da NFC-e falhou sem que o motivo fosse informado; veja o log da "
                                          "NFC-e.")
                         : texto;
}
