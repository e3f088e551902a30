/*
 * Opens and closes cash registers, with a rules class that works on the database and a dialog that
 * drives it. Cria runs Prepara, which identifies the user, refreshes the register held in
 * SessaoAtual and shows the refusal if the movement is not allowed; btConfirmaClick then stores
 * the movement and prints or mails the result. The Recusa methods answer early, for the operator's
 * sake, while AbreCaixa and FechaCaixa decide again under database locks because another station
 * may have acted in between. SessaoAtual is shared state: the rules and the printout read the
 * current register from it, so carregaCaixaUsuario has to run before they do.
 */
#include "uCaixaAberturaFechamento.h"

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "uFuncoesCaixa.h"
#include "RelatorioPreview.h"
#include "uCaixaRelatorios.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uCaixaLancaMovimento.h"
#include "uCaixaStatus.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uEnvioEmailThread.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uSessao.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The slip is laid out for 42 columns; the title and the rows of payment totals are padded to this
// same width, so a change here has to be carried through TextoImpressao.
QString Regua42() { return QString(42, QLatin1Char('-')); }

// A data field (a name, a note) as printed text: aligned first, then kept from
// becoming a tag, so the width on paper is the aligned one.
QString CampoImpressao(const QString& texto, const QString& alinhamento = {}, int largura = 0) {
  // A largura of 0 skips the alignment, which suits fields that end their line and need no
  // padding.
  const QString alinhado = largura > 0 ? AlinhaTexto(texto, alinhamento, largura, QStringLiteral(" ")) : texto;
  return QString::fromStdString(TextoSeguroParaTags(alinhado.toStdString()));
}

QString Numero2(double v) { return FormatoBR().FormataNumero(v, 2, false); }

// Maps the one-letter code in ven_024 to the word shown in the refusal list. An empty or unlisted
// code still gives a text, so a sale is not left without a type in the message.
QString TextoTipoVendaAberta(const QString& tipo) {
  if (tipo == u"M") return QStringLiteral("Mesa");
  if (tipo == u"B") return QStringLiteral("Balcão");
  if (tipo == u"C") return QStringLiteral("Comanda");
  if (tipo == u"D") return QStringLiteral("Delivery");
  return QStringLiteral("Outro");
}

}  // namespace

// ---- rules

TRegrasCaixaAberturaFechamento::TRegrasCaixaAberturaFechamento(QSqlDatabase conexao, TServicosMenu& servicos)
    : db_(conexao), servicos_(servicos) {}

// The result is an index into cbPeriodo (0 Manhã, 1 Tarde, 2 Noite) and is also what gets stored
// as the period. Hour 11 gives 0, 12 gives 1, 18 gives 1; both 19 and 3 fall through to 2, so the
// night covers the hours on either side of midnight.
int TRegrasCaixaAberturaFechamento::PeriodoDaHora(int hora) {
  if (hora >= 6 && hora <= 11) return 0;
  if (hora >= 12 && hora <= 18) return 1;  // noon counts with the afternoon
  return 2;
}

// An empty result means the user may open. The first test trusts SessaoAtual, so the session must
// be fresh when this is called; the second asks the database whether this user holds an open
// register (id_situacao 4) on some terminal of the company. Nothing is locked here: AbreCaixa
// repeats its own test when it inserts.
QString TRegrasCaixaAberturaFechamento::RecusaAbertura(int id_usuario) const {
  if (SessaoAtual.iIDCaixa > 0) return QStringLiteral("O caixa já encontra-se aberto!");
  TQuery q(db_);
  if (AbreSQL(q,
              QStringLiteral("select terminal from caixa where id_situacao=4 and id_empresa=:EMP and id_usuario=:USU"),
              {SessaoAtual.iEmp, id_usuario}))
    return QStringLiteral("O usuário já possui um caixa aberto no terminal %1 !").arg(q.Fields(0).AsString());
  return {};
}

// Runs the tests in order and returns the first refusal, or an empty text when the register may be
// closed: a register in the session, the right user, open sales, then sale closings still pending.
// FechaCaixa repeats only the last of these, so the others hold as of the moment this was called.
QString TRegrasCaixaAberturaFechamento::RecusaFechamento(int id_usuario) const {
  if (SessaoAtual.iIDCaixa <= 0)
    return QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario + QStringLiteral("!");
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select b_permite_fechamento_caixa_venda_aberta, b_permite_fechamento_caixa_outro_usuario,"
                         " b_permite_fechamento_caixa_venda_pag_antecipado from empresas where emp_001=:EMP"),
          {SessaoAtual.iEmp});
  // When the company has no row, all three permissions come out false, which is the strictest
  // reading: only the opening user may close, and open sales block the closing.
  const bool permiteAberta = !q.Eof() && q.Fields(0).AsBoolean();
  const bool permiteOutroUsuario = !q.Eof() && q.Fields(1).AsBoolean();
  const bool permiteAntecipado = !q.Eof() && q.Fields(2).AsBoolean();

  // The query runs only when closing by another user is not permitted. It looks for the session's
  // register under id_usuario, so a register opened by user 3 gives no row for user 5 and is
  // refused with the opener's name.
  if (!permiteOutroUsuario &&
      !AbreSQL(q,
               QStringLiteral("select 1 from caixa where id_situacao=4 and id_empresa=:EMP and id_usuario=:USU"
                              " and id_caixa=:CAIXA"),
               {SessaoAtual.iEmp, id_usuario, SessaoAtual.iIDCaixa}))
    return QStringLiteral("Não é possível fechar o caixa, somente o usuário de abertura tem permissão para fechar!") +
           kCRLF + QStringLiteral("Usuário de abertura: %1").arg(SessaoAtual.sUsuarioCaixa);

  // Open sales of any register, with what they already received in advance.
  AbreSQL(q,
          QStringLiteral(
              "select v.ven_001, u.usu_002, m.mes_003, coalesce(v.ven_009, 0) as ven_009, v.ven_024,"
              " coalesce((select sum(p.valor) from venda_pag_antecipado p"
              "            where p.id_venda=v.ven_001 and p.id_empresa=v.emp_001 and p.id_situacao=4), 0) as pago"
              " from venda v"
              " left join usuarios u on u.usu_001=v.usu_001_1"
              " left join mesa m on m.mes_001=v.ven_025 and m.emp_001=v.emp_001"
              " where v.emp_001=:EMP and v.sit_001 not in (0, 1, 2, 3)"
              " order by v.ven_001"),
          {SessaoAtual.iEmp});
  QStringList linhas;
  bool pago = false;
  // All open sales are listed, but listing alone does not refuse. With permiteAberta on and
  // permiteAntecipado off, one sale that received 20.00 in advance sets pago and blocks the
  // closing, and the message then shows the sales without advances too. With both permissions on,
  // the list is built and ignored.
  for (; !q.Eof(); q.Next()) {
    // The texts go in through a single arg call, which replaces its markers in one pass; a user
    // name that happens to contain %3 is therefore not taken for a marker.
    linhas << QStringLiteral("Venda: %1 | Resp.: %2 | Tipo: %3 | Valor: R$ %4 ")
                  .arg(q.Fields(0).AsInteger())
                  .arg(q.Fields(1).AsString(), TextoTipoVendaAberta(q.Fields(4).AsString()),
                       Numero2(q.Fields(3).AsFloat()));
    if (ArredondaDinheiro(q.Fields(5).AsFloat()) > 0 && !permiteAntecipado) pago = true;
  }
  if (!linhas.isEmpty() && (!permiteAberta || pago))
    return QStringLiteral("Não é possivel fechar este caixa pois existem vendas em aberto ") +
           (pago ? QStringLiteral("que já receberam pagamento (pagamento parcial)") : QString()) +
           QStringLiteral(":") + kCRLF + JuntaTextos(linhas, true, {});
  // Reached even when open sales are permitted: no company permission waives a pending sale
  // closing.
  return RecusaEncerramentosPendentes(SessaoAtual.iIDCaixa);
}

// Returns an empty text when no claim holds cash items in this register. It is called twice on the
// way to a closing: from RecusaFechamento to warn early, and from FechaCaixa inside the
// transaction, where the answer is binding.
QString TRegrasCaixaAberturaFechamento::RecusaEncerramentosPendentes(int id_caixa) const {
  // A sale closing claimed while its fiscal document is issued has its cash
  // items in the register already, and they go again if the document is not
  // issued: the register's total is not known until the claim is settled.
  // Claims of a document alone wrote no cash item; an advance item only goes
  // back to its sale.
  TQuery q(db_);
  // The exists test lists a claim once however many cash items it wrote; a join would repeat the
  // sale for each item. A blank station name is shown as a question mark.
  if (!AbreSQL(q,
               QStringLiteral("select r.id_venda, coalesce(nullif(trim(r.estacao), ''), '?') from encerramento_reserva r"
                              " where r.id_empresa = :EMP and not r.somente_documento"
                              " and exists (select 1 from caixaitem ci where ci.id_empresa = r.id_empresa"
                              " and ci.id_caixa = :CAIXA and not ci.antecipado"
                              " and (ci.id_encerravenda = r.enc_001 or ci.id_venda = r.id_venda))"
                              " order by r.id_venda"),
               {SessaoAtual.iEmp, id_caixa}))
    return {};
  QStringList linhas;
  for (; !q.Eof(); q.Next())
    linhas << QStringLiteral("Venda: %1 | Estação: %2").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsString());
  return QStringLiteral("Não é possível fechar este caixa pois há encerramentos de venda não concluídos nele"
                        " (o documento fiscal ainda está sendo emitido ou não foi confirmado):") +
         kCRLF + JuntaTextos(linhas, true, {});
}

namespace {
// Holds the one hook that runs after an opening. As a static local it is built on first use, so it
// can be set during start-up whatever the order in which other globals are initialised.
std::function<void(QSqlDatabase)>& AoAbrirCaixa() {
  static std::function<void(QSqlDatabase)> gancho;
  return gancho;
}
}  // namespace

// A later call replaces the earlier hook instead of adding to it, and an empty function switches
// it off, since btConfirmaClick tests the hook before calling it.
void DefineAoAbrirCaixa(std::function<void(QSqlDatabase)> gancho) { AoAbrirCaixa() = std::move(gancho); }

// Returns the number of the new register, or 0 when an open register stands in the way. The
// register and its first cash item are written in one transaction, so other sessions do not see a
// register that lacks its opening amount.
int TRegrasCaixaAberturaFechamento::AbreCaixa(double valor, int periodo, int id_usuario, const QString& observacao,
                                              const QString& terminal) const {
  // Rounded once, before both inserts, so that valor_inicial and the opening cash item carry the
  // same amount.
  valor = ArredondaDinheiro(valor);
  TransacaoBanco t(db_);
  TQuery q(db_);
  // The same lock the register trigger takes: two stations opening at once are
  // served one after the other, so the check below and the new number both see
  // the other's row.
  AbreSQL(q, QStringLiteral("select pg_advisory_xact_lock(hashtext('caixa_aberto'), :EMP)"), {SessaoAtual.iEmp});
  // The number is the company's highest plus one, so its first register gets 1. The test and the
  // insert are one statement: if terminal A has an open register and B tries to open, B gets no
  // row while b_pdv_nao_coletivo is false or null, and gets its own register when it is true,
  // because then only the same terminal blocks. Values are passed in the order in which each name
  // first appears, EMP being given once though it is used several times.
  const bool aberto = AbreSQL(
      q,
      QStringLiteral(
          "insert into caixa (id_caixa, id_empresa, data_abertura, hora_abertura, valor_inicial, id_usuario,"
          "                   id_situacao, periodo_abertura, terminal)"
          " select n.novo, :EMP, localtimestamp(0), localtime(0), :VALOR, :USU, 4, :PERIODO, :TERMINAL"
          "   from (select coalesce(max(id_caixa), 0) + 1 as novo from caixa where id_empresa=:EMP) n"
          "  where not exists (select 1 from caixa c"
          "                     where c.id_empresa=:EMP and c.id_situacao=4"
          "                       and (not coalesce((select e.b_pdv_nao_coletivo from empresas e"
          "                                           where e.emp_001=:EMP), false)"
          "                            or c.terminal=:TERMINAL))"
          " returning id_caixa"),
      {SessaoAtual.iEmp, valor, id_usuario, periodo, terminal});
  // No returned row means the not exists test failed. Nothing has been inserted at this point, so
  // leaving without Commit loses nothing.
  if (!aberto) return 0;
  const int id = q.Fields(0).AsInteger();
  TQuery item(db_);
  // The opening amount becomes item 1 of the register, as an entry ('E', the same code the window
  // passes for a cash entry). Number 1 can be fixed here because the register was created a moment
  // ago in this same transaction. An opening with 0.00 also writes this item.
  DefineSQL(item, QStringLiteral("insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, data, hora,"
                                 " observacao) values (:EMP, :CAIXA, 1, 'E', :VALOR, localtimestamp(0), localtime(0), :OBS)"));
  item.ParamByName("EMP").Value = SessaoAtual.iEmp;
  item.ParamByName("CAIXA").Value = id;
  item.ParamByName("VALOR").Value = valor;
  item.ParamByName("OBS").Value = observacao;
  item.ExecSQL();
  t.Commit();
  return id;
}

// False has two meanings, told apart by recusa: with a text, sale closings are still pending;
// empty, the register was not open any more. btConfirmaClick relies on this to choose its message,
// so a new reason for refusal has to fill in the text. Callers that do not need the reason may
// pass null.
bool TRegrasCaixaAberturaFechamento::FechaCaixa(int id_caixa, const TValoresInformados& v, int periodo,
                                                int id_usuario, const QString& observacao, QString* recusa) const {
  // Cleared first, so that a string reused by the caller cannot carry an old refusal into the case
  // where the register is simply not open.
  if (recusa) recusa->clear();
  TransacaoBanco t(db_);
  // The register row first, under the lock every cash item takes: a closing in
  // flight finishes before, and its items are in the total computed below (a
  // statement of its own, so it sees them); items after it are refused.
  if (!TravaCaixaAberto(db_, SessaoAtual.iEmp, id_caixa)) return false;
  // A claimed closing writes its items under this lock and takes them out only
  // under it (the claim undone): read here, no claim comes or goes with items
  // of this register until the total below is stored.
  if (const QString pendentes = RecusaEncerramentosPendentes(id_caixa); !pendentes.isEmpty()) {
    if (recusa) *recusa = pendentes;
    return false;
  }
  TQuery q(db_);
  // The total comes from fn_saldo_caixa in the database, while the four informed amounts are
  // stored beside it as typed; no comparison is made and a difference does not stop the closing.
  // The id_situacao=4 condition restricts the update to an open register, so closing the same one
  // twice changes no row the second time.
  DefineSQL(q, QStringLiteral(
                   "update caixa set id_situacao=1, valor_total=fn_saldo_caixa(id_caixa, id_empresa),"
                   " data_fechamento=localtimestamp(0), hora_fechamento=localtime(0),"
                   " valor_informado_dinheiro=:DINHEIRO, valor_informado_cartao=:CARTAO,"
                   " valor_informado_cheque=:CHEQUE, valor_informado_outros=:OUTROS,"
                   " periodo_fechamento=:PERIODO, id_usuario_fechamento=:USU,"
                   // The closing's note is kept with the register (the reports show
                   // it); an empty note leaves what was there.
                   " observacao=coalesce(nullif(:OBS, ''), observacao)"
                   " where id_empresa=:EMP and id_caixa=:CAIXA and id_situacao=4"));
  // Trimmed before it is cut, so leading blanks do not use up the 200 characters. A note made of
  // blanks becomes empty, and the coalesce above then keeps the note already stored.
  q.ParamByName("OBS").Value = observacao.trimmed().left(200);
  q.ParamByName("DINHEIRO").Value = ArredondaDinheiro(v.dinheiro);
  q.ParamByName("CARTAO").Value = ArredondaDinheiro(v.cartao);
  q.ParamByName("CHEQUE").Value = ArredondaDinheiro(v.cheque);
  q.ParamByName("OUTROS").Value = ArredondaDinheiro(v.outros);
  q.ParamByName("PERIODO").Value = periodo;
  q.ParamByName("USU").Value = id_usuario;
  q.ParamByName("EMP").Value = SessaoAtual.iEmp;
  q.ParamByName("CAIXA").Value = id_caixa;
  // One changed row means this call did the closing; the result is kept in a variable because
  // Commit comes before the return.
  const bool fechou = q.ExecSQL() == 1;
  t.Commit();
  return fechou;
}

// Finds the NFC-e sales of this register that were issued in contingency and not yet sent. A sale
// paid in two ways has two cash items, and distinct reduces them to one entry so that it is not
// sent twice. The columns are read by position into TVendaContingencia, so the select order and
// the struct order must change together.
QList<TVendaContingencia> TRegrasCaixaAberturaFechamento::VendasContingencia(int id_caixa) const {
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select distinct v.ven_001 as id_venda, (v.sit_001 = 2) as sat_cancelado,"
                         " v.ven_038 as chave_acesso, 3 as status_envio_sefaz"
                         " from venda v"
                         " join caixaitem ci on ci.id_venda=v.ven_001 and ci.id_empresa=v.emp_001"
                         " where ci.id_caixa=:CAIXA and ci.id_empresa=:EMP and v.tipofiscal='NFCE'"
                         " and v.nfce_contingencia and not v.nfce_contingencia_enviada"
                         " order by 1"),
          {id_caixa, SessaoAtual.iEmp});
  QList<TVendaContingencia> r;
  for (; !q.Eof(); q.Next())
    r.append({q.Fields(0).AsInteger(), q.Fields(1).AsBoolean(), q.Fields(2).AsString(), q.Fields(3).AsInteger()});
  return r;
}

// The left join keeps the row while no closing user is recorded, as on an opening slip, where just
// the opener's name is available. If the register is not found, both names are cleared, so values
// left in the caller's strings do not survive.
void TRegrasCaixaAberturaFechamento::NomesUsuarios(int id_caixa, QString& abertura, QString& fechamento) const {
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select u.usu_002, uf.usu_002 from caixa c"
                         " join usuarios u on u.usu_001=c.id_usuario"
                         " left join usuarios uf on uf.usu_001=c.id_usuario_fechamento"
                         " where c.id_caixa=:CAIXA and c.id_empresa=:EMP"),
          {id_caixa, SessaoAtual.iEmp});
  abertura = q.Eof() ? QString() : q.Fields(0).AsString();
  fechamento = q.Eof() ? QString() : q.Fields(1).AsString();
}

// Builds the whole slip from d alone, without database or session, so the caller must gather
// everything first. Free texts such as names, terminal and note go through CampoImpressao; the
// strings </zera> and </corte_total> are tags meant for the printer and are added as they are.
QString TRegrasCaixaAberturaFechamento::TextoImpressao(const TDadosImpressaoCaixa& d) {
  const QString r = Regua42();
  QString t;
  // Only spares reallocations while the text grows; a slip with many payment rows may go beyond
  // it.
  t.reserve(2048);
  t += QStringLiteral("</zera>") + r + kCRLF;
  t += AlinhaTexto(d.titulo, QStringLiteral("C"), 42, QStringLiteral(" ")) + kCRLF + r + kCRLF;
  t += QStringLiteral("DATA/HORA ABERTURA: ") + d.abertura.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + kCRLF;
  t += QStringLiteral("USUARIO ABERTURA:   ") + CampoImpressao(d.usuario_abertura) + kCRLF;
  t += QStringLiteral("USUARIO FECHAMENTO: ") + CampoImpressao(d.usuario_fechamento) + kCRLF;
  t += QStringLiteral("TERMINAL:           ") + CampoImpressao(d.terminal) + kCRLF + r + kCRLF;
  t += QStringLiteral("           VALOR INFORMADO                ") + kCRLF + r + kCRLF;
  // The labels are padded to 10 characters and the amounts right-aligned in 18, so the figures end
  // in column 28. A new label needs the same padding to stay in line.
  const std::pair<const char*, double> valores[] = {{"DINHEIRO: ", d.valores.dinheiro},
                                                    {"CARTAO:   ", d.valores.cartao},
                                                    {"CHEQUE:   ", d.valores.cheque},
                                                    {"OUTROS:   ", d.valores.outros}};
  for (const auto& [rotulo, v] : valores)
    t += QString::fromLatin1(rotulo) + AlinhaTexto(Numero2(v), QStringLiteral("D"), 18, QStringLiteral(" ")) + kCRLF;
  t += r + kCRLF;
  t += QStringLiteral("OBSERVACOES                               ") + kCRLF;
  t += CampoImpressao(d.observacao, QStringLiteral("E"), 44) + kCRLF + r + kCRLF;
  // An opening has no payments to total, so this block belongs to the closing slip.
  if (d.fechamento) {
    t += QStringLiteral("     TOTALIZADOR - FORMA DE PAGAMENTO     ") + kCRLF + r + kCRLF;
    t += QStringLiteral("FORMA           E/S T.VENDA          VALOR") + kCRLF;
    t += QStringLiteral("--------------- --- ----------- ----------") + kCRLF;
    // Summed in whole cents, because adding doubles lets small errors build up: 10.10 and 20.20
    // become 1010 + 2020 = 3030 and print as 30.30. The movement type is printed but not looked at
    // here, so an exit counts with whatever sign total_forma already has.
    long long centavos = 0;
    for (const TTotalFormaPagamento& l : d.totais) {
      // The columns take 16 + 3 + 1 + 11 + 11 = 42 characters, matching the headings above;
      // widening one means narrowing another.
      t += CampoImpressao(l.desc_forma, QStringLiteral("E"), 16) +
           AlinhaTexto(l.tipo_movimento, QStringLiteral("C"), 3, QStringLiteral(" ")) + QStringLiteral(" ") +
           AlinhaTexto(l.tipo_venda, QStringLiteral("E"), 11, QStringLiteral(" ")) +
           AlinhaTexto(Numero2(l.total_forma), QStringLiteral("D"), 11, QStringLiteral(" ")) + kCRLF;
      centavos += EmCentavos(l.total_forma);
    }
    t += QStringLiteral("                              -----------") + kCRLF;
    t += QStringLiteral("TOTAL:") + AlinhaTexto(Numero2(centavos / 100.0), QStringLiteral("D"), 35, QStringLiteral(" ")) +
         kCRLF + r + kCRLF;
  }
  t += QStringLiteral("DATA: ") + d.agora.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + kCRLF +
       QStringLiteral("</corte_total>");
  return t;
}

// Takes the connection and company as arguments instead of reading the session. The values are
// bound in the order register, company, which must match the shared SQL, while the columns are
// read by name and may be reordered there. Each total is rounded to cents before it reaches the
// slip; no payments gives an empty list.
QList<TTotalFormaPagamento> TotaisFormaPagamento(QSqlDatabase conexao, int id_caixa, int id_empresa) {
  TQuery q(conexao);
  AbreSQL(q, SQLTotaisFormaPagamento(), {id_caixa, id_empresa});
  QList<TTotalFormaPagamento> r;
  for (; !q.Eof(); q.Next())
    r.append({q.FieldByName("desc_forma").AsString(), q.FieldByName("tipo_movimento").AsString(),
              q.FieldByName("tipo_venda").AsString(), ArredondaDinheiro(q.FieldByName("total_forma").AsFloat())});
  return r;
}

// ---- window

namespace {
// The Brazilian locale makes the comma the decimal separator, which is the character btNumKey_Virg
// types. The minimum of 0 keeps negative amounts out, and the field limits what can be typed, so
// btConfirmaClick makes no range check of its own.
QDoubleSpinBox* CampoValorCaixa(QWidget* pai, const char* nome) {
  auto* e = new QDoubleSpinBox(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setDecimals(2);
  e->setMinimum(0);
  e->setMaximum(99999999.99);
  e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  e->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return e;
}
}  // namespace

// Only builds the widgets and connects them. User, session and movement type are still unset
// afterwards, so the window is not ready to be shown until Prepara has returned true; Cria
// enforces that order.
TfrmCaixaAberturaFechamento::TfrmCaixaAberturaFechamento(TServicosMenu& servicos, QWidget* owner)
    : QDialog(owner), servicos_(servicos), regras_(servicos.Conexao, servicos) {
  setObjectName(QStringLiteral("frmCaixaAberturaFechamento"));
  auto* principal = new QVBoxLayout(this);
  lbTipoMovimentoCaixa = new QLabel(this);
  lbTipoMovimentoCaixa->setObjectName(QStringLiteral("lbTipoMovimentoCaixa"));
  principal->addWidget(lbTipoMovimentoCaixa);
  auto* form = new QFormLayout;
  principal->addLayout(form);
  // The input fields are created in the order they appear on screen. Qt's default tab chain
  // follows creation order and the ENTER button walks that chain, so moving these lines changes
  // where ENTER goes.
  edData = new QLineEdit(this);
  edData->setObjectName(QStringLiteral("edData"));
  edData->setReadOnly(true);
  edUsuario = new QLineEdit(this);
  edUsuario->setObjectName(QStringLiteral("edUsuario"));
  edUsuario->setReadOnly(true);
  edValorDinheiro = CampoValorCaixa(this, "edValorDinheiro");
  edValorCartao = CampoValorCaixa(this, "edValorCartao");
  edValorCheque = CampoValorCaixa(this, "edValorCheque");
  edValorOutros = CampoValorCaixa(this, "edValorOutros");
  cbPeriodo = new QComboBox(this);
  cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
  // The order matters: the index is what PeriodoDaHora returns and what is stored with the
  // register, so inserting an item in the middle would change the meaning of the stored periods.
  cbPeriodo->addItems({QStringLiteral("Manhã"), QStringLiteral("Tarde"), QStringLiteral("Noite")});
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  form->addRow(QStringLiteral("Data"), edData);
  form->addRow(QStringLiteral("Usuário"), edUsuario);
  form->addRow(QStringLiteral("Dinheiro"), edValorDinheiro);
  form->addRow(QStringLiteral("Cartão"), edValorCartao);
  form->addRow(QStringLiteral("Cheque"), edValorCheque);
  form->addRow(QStringLiteral("Outros"), edValorOutros);
  form->addRow(QStringLiteral("Período"), cbPeriodo);
  form->addRow(QStringLiteral("Observação"), edObservacao);

  // NoFocus is what makes the on-screen keypad work: a click leaves the focus in the field being
  // filled, and Tecla sends its key to the focused widget. With autoDefault off, pressing Enter in
  // a field does not trigger one of these buttons.
  auto botao = [this](const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  auto* teclado = new QGridLayout;
  principal->addLayout(teclado);
  for (int i = 0; i < 10; ++i) {
    btNumKey[i] = botao(QStringLiteral("btNumKey_%1").arg(i), QString::number(i));
    // Places the digits as on a numeric keypad, 7-8-9 on top. Digit 7 goes to row (9-7)/3 = 0,
    // column 6%3 = 0; digit 5 to row 1, column 1; digit 3 to row 2, column 2. Zero does not fit
    // the formula and is put in row 3, column 1, between the comma and Del.
    teclado->addWidget(btNumKey[i], i == 0 ? 3 : (9 - i) / 3, i == 0 ? 1 : (i - 1) % 3);
    connect(btNumKey[i], &QPushButton::clicked, this, Evento([this, i] { Tecla(Qt::Key_0 + i, QString::number(i)); }));
  }
  btNumKey_Virg = botao(QStringLiteral("btNumKey_Virg"), QStringLiteral(","));
  btNumKey_Del = botao(QStringLiteral("btNumKey_Del"), QStringLiteral("Del"));
  btNumKey_Enter = botao(QStringLiteral("btNumKey_Enter"), QStringLiteral("ENTER"));
  btNumKey_Limpar = botao(QStringLiteral("btNumKey_Limpar"), QStringLiteral("LIMPAR"));
  teclado->addWidget(btNumKey_Virg, 3, 0);
  teclado->addWidget(btNumKey_Del, 3, 2);
  teclado->addWidget(btNumKey_Limpar, 4, 0);
  teclado->addWidget(btNumKey_Enter, 4, 1, 1, 2);
  connect(btNumKey_Virg, &QPushButton::clicked, this, Evento([this] { Tecla(Qt::Key_Comma, QStringLiteral(",")); }));
  // Del acts as Backspace, removing the character before the cursor; it carries no text, so
  // nothing is typed.
  connect(btNumKey_Del, &QPushButton::clicked, this, Evento([this] { Tecla(Qt::Key_Backspace, {}); }));
  // ENTER moves on to the next field and does not confirm the movement; that is left to
  // btConfirma.
  connect(btNumKey_Enter, &QPushButton::clicked, this, Evento([this] { focusNextChild(); }));
  // Amount fields go back to 0 and text fields to empty. The read-only date and user fields can
  // hold the focus too, hence the checks; with the focus on the period box nothing happens.
  connect(btNumKey_Limpar, &QPushButton::clicked, this, Evento([] {
            QWidget* w = QApplication::focusWidget();
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled() && !e->isReadOnly()) e->clear();
            if (auto* e = qobject_cast<QDoubleSpinBox*>(w); e && e->isEnabled() && !e->isReadOnly()) e->setValue(0);
          }));

  auto* botoes = new QHBoxLayout;
  principal->addLayout(botoes);
  btConfirma = botao(QStringLiteral("btConfirma"), QStringLiteral("Confirma"));
  btCancela = botao(QStringLiteral("btCancela"), QStringLiteral("Cancelar"));
  btAbrirGaveta = botao(QStringLiteral("btAbrirGaveta"), QStringLiteral("Abrir Gaveta"));
  btSaidaMovimento = botao(QStringLiteral("btSaidaMovimento"), QStringLiteral("Saída (Sangria)"));
  btEntradaMovimento = botao(QStringLiteral("btEntradaMovimento"), QStringLiteral("Entrada (Suprimento)"));
  for (QPushButton* b : {btEntradaMovimento, btSaidaMovimento, btAbrirGaveta, btCancela, btConfirma}) botoes->addWidget(b);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(btAbrirGaveta, &QPushButton::clicked, this, Evento([this] { btAbrirGavetaClick(); }));
  connect(btEntradaMovimento, &QPushButton::clicked, this, Evento([this] { btEntradaMovimentoClick(); }));
  connect(btSaidaMovimento, &QPushButton::clicked, this, Evento([this] { btSaidaMovimentoClick(); }));
}

// Returns null when the password step or a rule turns the user away, so callers must test the
// result. Prepara has already shown the refusal of a rule. The window also has owner as its Qt
// parent, so the returned pointer must be released before owner is destroyed, or the window would
// be deleted twice.
std::unique_ptr<TfrmCaixaAberturaFechamento> TfrmCaixaAberturaFechamento::Cria(TServicosMenu& servicos, QWidget* owner,
                                                                               const QString& tipomovimento) {
  std::unique_ptr<TfrmCaixaAberturaFechamento> f(new TfrmCaixaAberturaFechamento(servicos, owner));
  if (!f->Prepara(tipomovimento)) return nullptr;
  return f;
}

// The order is fixed: the password step comes first because the rules work on id_usuario_caixa,
// then the session is refreshed because they read the register from it. The settings and the
// remaining fields are filled in only once the movement is allowed.
bool TfrmCaixaAberturaFechamento::Prepara(const QString& tipomovimento) {
  if (!servicos_.ConfirmacaoSenha(QStringLiteral("b_acesso_abertura_caixa"), id_usuario_caixa, this)) return false;
  BuscaString(nome_usuario_caixa, QStringLiteral("select usu_002 from usuarios where usu_001=:USU"), {}, false,
              {id_usuario_caixa});
  edUsuario->setText(nome_usuario_caixa);
  servicos_.carregaCaixaUsuario();
  // Upper-cased, so "a" also opens. Any text other than A is treated as a closing, here and in the
  // later tests of tmovimento.
  tmovimento = tipomovimento.toUpper();
  QString recusa;
  if (tmovimento == u"A") {
    lbTipoMovimentoCaixa->setText(QStringLiteral("ABERTURA DE CAIXA"));
    // An opening takes a single amount, in cash. The other fields keep their 0 and are skipped
    // when ENTER moves the focus.
    for (QDoubleSpinBox* e : {edValorCartao, edValorCheque, edValorOutros}) {
      e->setEnabled(false);
      e->setFocusPolicy(Qt::NoFocus);
    }
    btSaidaMovimento->setVisible(false);
    btEntradaMovimento->setVisible(false);
    recusa = regras_.RecusaAbertura(id_usuario_caixa);
  } else {
    lbTipoMovimentoCaixa->setText(QStringLiteral("FECHAMENTO DE CAIXA"));
    recusa = regras_.RecusaFechamento(id_usuario_caixa);
    if (recusa.isEmpty()) CarregaValoresMovimento(true);
  }
  setWindowTitle(lbTipoMovimentoCaixa->text());
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return false;
  }
  const QDateTime agora = QDateTime::currentDateTime();
  edData->setText(agora.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
  // Just a suggestion from the clock; the operator may pick another period, and the one selected
  // at confirmation is stored.
  cbPeriodo->setCurrentIndex(TRegrasCaixaAberturaFechamento::PeriodoDaHora(agora.time().hour()));
  CarregaParametrosConfig();
  btAbrirGaveta->setVisible(LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false));
  bFechamentoCaixaEmail = LerConfigLogico(QStringLiteral("CKFECHAMENTOCAIXAEMAIL"), false);
  sEmailFechamentoCaixa = LerConfigTexto(QStringLiteral("EDEMAILFECHAMENTOCAIXA"), {});
  edValorDinheiro->setFocus();
  return true;
}

// A missing printer gives a warning but does not keep the window from opening, since the movement
// can be stored without a printout. The path read here is used later, when Imprime sends the
// report to the preview.
void TfrmCaixaAberturaFechamento::CarregaParametrosConfig() {
  sCamImpCaixa = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), {});
  // The receipt printer's profile serves the cash slips in ESC/POS mode.
  if (!ImpressoraLocalDefinida(QStringLiteral("CAIXA")))
    MostraAviso(QStringLiteral("O caminho da impressora do caixa não está definido!"));
}

// Sets the typed amounts back to zero; no value is read from the register. With carrega_dinheiro
// false the cash amount is left as typed.
void TfrmCaixaAberturaFechamento::CarregaValoresMovimento(bool carrega_dinheiro) {
  edValorCartao->setValue(0);
  edValorCheque->setValue(0);
  edValorOutros->setValue(0);
  if (carrega_dinheiro) edValorDinheiro->setValue(0);
}

// Sends the key to the focused widget as if it came from the keyboard, so the field's own limits
// and decimal rules apply. sendEvent delivers at once, before returning, which is why the events
// can live on the stack. Without a focused widget the click does nothing.
void TfrmCaixaAberturaFechamento::Tecla(int tecla, const QString& texto) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return;
  QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

// Stores the movement first and does the mail and the printout afterwards. Each early return
// leaves the window open with what was typed, so the operator can try again or cancel.
void TfrmCaixaAberturaFechamento::btConfirmaClick() {
  int id_caixa = 0;
  QString titulo;
  if (tmovimento == u"A") {
    // The window may have stood open for a while, so the session is read again before opening.
    // AbreCaixa still covers the moment between this check and the insert, hence the same message
    // when it returns 0.
    servicos_.carregaCaixaUsuario();
    if (SessaoAtual.iIDCaixa > 0) {
      MostraInformacao(QStringLiteral("O caixa já encontra-se aberto!"));
      return;
    }
    id_caixa = regras_.AbreCaixa(edValorDinheiro->value(), cbPeriodo->currentIndex(), id_usuario_caixa,
                                 edObservacao->text(), NomeComputador());
    if (id_caixa == 0) {
      MostraInformacao(QStringLiteral("O caixa já encontra-se aberto!"));
      return;
    }
    titulo = QStringLiteral("ABERTURA DE CAIXA");
    // Loads the new register into SessaoAtual, from which Imprime takes the opening date and time.
    // The hook comes after this and after the commit, so it finds the register already stored.
    servicos_.carregaCaixaUsuario();
    if (const auto& gancho = AoAbrirCaixa()) gancho(regras_.Conexao());
    if (LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false)) servicos_.AbrirGaveta(false);
  } else {
    // Kept in a local variable because the session may be reloaded further down, while the mail
    // and the printout still need this number.
    id_caixa = SessaoAtual.iIDCaixa;
    const QList<TVendaContingencia> pendentes = regras_.VendasContingencia(id_caixa);
    if (!pendentes.isEmpty()) {
      int tentadas = 0;
      TEnvioContingencia* envio = EnvioContingencia();
      // With no sender set up, ok is false just as when sending fails, and the operator decides
      // whether to close anyway. Sending comes before the closing, so answering no leaves the
      // register open.
      const bool ok = envio && envio->EnviaNFCeContingencia(pendentes, tentadas);
      if (!ok && !PerguntaSimNao(QStringLiteral("Houve problemas ao enviar as NFCe's  em contingência! Gostaria de "
                                                "continuar com  o fechamento do caixa mesmo assim?")))
        return;
    }
    const TValoresInformados v{edValorDinheiro->value(), edValorCartao->value(), edValorCheque->value(),
                               edValorOutros->value()};
    QString recusa;
    if (!regras_.FechaCaixa(id_caixa, v, cbPeriodo->currentIndex(), id_usuario_caixa, edObservacao->text(),
                            &recusa)) {
      // A text means that sale closings are pending and the session is still right. An empty one
      // means the register was no longer open, so the session is refreshed before the message.
      if (!recusa.isEmpty()) {
        MostraInformacao(recusa);
        return;
      }
      servicos_.carregaCaixaUsuario();
      MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                       QStringLiteral("!"));
      return;
    }
    titulo = QStringLiteral("FECHAMENTO DE CAIXA");
  }
  // The register is open or closed by now: a printer or mail server that fails
  // costs the printout or the mail, never the movement itself.
  QStringList falhas;
  // Runs one follow-up step and notes its failure with a label, so that a failed mail does not
  // prevent the printout. EAbort ends the step without being listed; it is caught ahead of the
  // general exceptions for that reason.
  const auto tenta = [&falhas](const QString& oque, const std::function<void()>& f) {
    try {
      f();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      falhas << oque + QString::fromUtf8(e.what());
    }
  };
  if (tmovimento != u"A" && bFechamentoCaixaEmail && !sEmailFechamentoCaixa.isEmpty())
    tenta(QStringLiteral("E-mail do fechamento: "), [&] { EnviaEmailFechamento(id_caixa); });
  tenta(QStringLiteral("Impressão: "), [&] { Imprime(id_caixa, titulo); });
  if (!falhas.isEmpty())
    MostraAviso((tmovimento == u"A" ? QStringLiteral("O caixa foi aberto, mas houve falhas:\n")
                                    : QStringLiteral("O caixa foi fechado, mas houve falhas:\n")) +
                falhas.join(QLatin1Char('\n')));
  // Must come after the mail and the printout: both take the opening date from SessaoAtual, and a
  // reload after a closing could replace it.
  servicos_.carregaCaixaUsuario();
  // Tag 1 marks a confirmed movement and btCancelaClick sets 0, the same convention this window
  // uses to read the result of TfrmCaixaLancaMovimento.
  Tag = 1;
  accept();
  servicos_.tmStatusTimer();
}

// The register number keeps two registers opened on the same day in separate files. The date is
// written with dashes because slashes would be read as folders.
QString TfrmCaixaAberturaFechamento::ArquivoPDFFechamento(const QDate& abertura, int id_caixa) {
  const QString pasta = CriaPastaPrograma(QStringLiteral("tmp"));
  return QStringLiteral("%1/Caixa%2(cod-%3).pdf").arg(pasta, abertura.toString(QStringLiteral("dd-MM-yyyy"))).arg(id_caixa);
}

// Does nothing, and reports no failure, when the register's data cannot be found.
void TfrmCaixaAberturaFechamento::EnviaEmailFechamento(int id_caixa) {
  // The report of the register just closed, whoever may see it in the status
  // window: it is the closing's own report.
  const QVariantMap caixa = TRegrasCaixaStatus(servicos_.Conexao).Caixa(id_caixa, SessaoAtual.iEmp);
  if (caixa.isEmpty()) return;
  const QString arquivo = ArquivoPDFFechamento(SessaoAtual.dCaixaDataAbertura.date(), id_caixa);
  ExportaRelatorioCaixaPDF(caixa, arquivo);
  // The PDF has to be complete before this line, as the mail attaches it by path, and it is not
  // deleted here. No pointer to the thread object is kept, so the failure list in btConfirmaClick
  // covers what is thrown up to its construction, not a later sending error.
  new TEnvioEmailThread(QStringLiteral("quorvi"), sEmailFechamentoCaixa, QStringLiteral("Fechamento de caixa"),
                        SessaoAtual.sEmp + QStringLiteral(" - Fechamento de caixa (mensagem automática)"), arquivo,
                        true, false);
}

// Collects the slip's data and sends it to the receipt printer or to the preview. It has to run
// after the movement is stored, since the closing user's name and the payment totals are read back
// from the database, while amounts and note come straight from the fields.
void TfrmCaixaAberturaFechamento::Imprime(int id_caixa, const QString& titulo) {
  TDadosImpressaoCaixa d;
  d.titulo = titulo;
  regras_.NomesUsuarios(id_caixa, d.usuario_abertura, d.usuario_fechamento);
  // The session keeps the opening date and the opening time in two values, so one part is taken
  // from each.
  d.abertura = QDateTime(SessaoAtual.dCaixaDataAbertura.date(), SessaoAtual.dCaixaHoraAbertura.time());
  d.terminal = NomeComputador();
  d.observacao = edObservacao->text();
  d.valores = {edValorDinheiro->value(), edValorCartao->value(), edValorCheque->value(), edValorOutros->value()};
  d.fechamento = tmovimento != u"A";
  if (d.fechamento) d.totais = TotaisFormaPagamento(servicos_.Conexao, id_caixa, SessaoAtual.iEmp);
  d.agora = QDateTime::currentDateTime();
  // Mode 1 prints the text on the receipt printer; otherwise the report goes to
  // the preview, from which the operator prints it on the cash printer.
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1) {
    if (servicos_.ConfiguraImpressoraPOS(QStringLiteral("CAIXA")))
      servicos_.VURuPosPrinter1->Imprimir(TRegrasCaixaAberturaFechamento::TextoImpressao(d).toStdString(), false, true,
                                          true, 1);
    return;
  }
  TRelatorio r = repCaixaAberturaFechamento(d);
  r.Impressora = sCamImpCaixa;
  TfrmPreviewRelatorio preview(r, this);
  preview.setObjectName(QStringLiteral("frmPreviewRelatorio"));
  // btConfirmaClick waits here until the preview is closed; the register is already stored by
  // then, so closing the preview without printing undoes nothing.
  ExecutaModal(preview);
}

void TfrmCaixaAberturaFechamento::btCancelaClick() {
  Tag = 0;
  reject();
}

void TfrmCaixaAberturaFechamento::btAbrirGavetaClick() { servicos_.AbrirGaveta(false); }

void TfrmCaixaAberturaFechamento::btEntradaMovimentoClick() {
  // Cria gives null when the entry window cannot be used, and then nothing changes. After a
  // confirmed entry the typed amounts are zeroed, because the cash in the drawer is no longer what
  // was counted.
  if (auto f = TfrmCaixaLancaMovimento::Cria(servicos_, this, QStringLiteral("E"))) {
    ExecutaModal(*f);
    if (f->Tag == 1) CarregaValoresMovimento(true);
  }
}

void TfrmCaixaAberturaFechamento::btSaidaMovimentoClick() {
  // Same path as the entry, with "S" for an exit: a confirmed one also clears the amounts, and a
  // cancelled one leaves them as typed.
  if (auto f = TfrmCaixaLancaMovimento::Cria(servicos_, this, QStringLiteral("S"))) {
    ExecutaModal(*f);
    if (f->Tag == 1) CarregaValoresMovimento(true);
  }
}
