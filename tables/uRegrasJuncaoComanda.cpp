/*
 * Keeps a joint bill of several tabs in memory and merges them into one sale on request.
 * CarregaPrincipal fixes the main sale and JuntaComanda appends the lines of further tabs to the
 * same Lista. Totais and TextoConta work from the active lines of that list, so the screen and the
 * printed bill agree. Nothing of the join reaches the database until SalvaVenda moves the tabs'
 * lines into the main sale in one transaction. Recarrega then rebuilds the list from what was
 * stored.
 */
#include "uRegrasJuncaoComanda.h"

#include <algorithm>

#include <QStringList>
#include <QVariantMap>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuPosTextoTag.h"
#include "VURuTypes.h"
#include "uConfiguracao.h"
#include "uControleMesaRelatorios.h"
#include "uCupomPOS.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMovimentaItensVenda.h"

namespace {

const QString kJunCRLF = QStringLiteral("\r\n");
const QString kJunLinha = QStringLiteral("</linha_simples>");
const QString kJunAlerta = QStringLiteral("ALERTA");

// Names and addresses from the database share their lines with printer tags such as <n>, so they
// go through TextoSeguroParaTags before being placed between them.
QString JunSeguro(const QString& s) { return QString::fromStdString(TextoSeguroParaTags(s.toStdString())); }
// The text is aligned first and passed through JunSeguro afterwards, so the column width is
// counted on the text as it will be read, not on any characters added for the tags.
QString JunEsq(const QString& s, int n) { return JunSeguro(AlinhaTexto(s, QStringLiteral("E"), n, QStringLiteral(" "))); }
// Used here for numbers and fixed texts, which contain no tags; a name from the database should go
// through JunSeguro as well.
QString JunDir(const QString& s, int n) { return AlinhaTexto(s, QStringLiteral("D"), n, QStringLiteral(" ")); }
QString JunValor(double v) { return FormatoBR().FormataNumero(v, 2, false); }
QString JunQtde(double v) { return FormatoBR().FormataNumero(v, 3, false); }

}  // namespace

// The settings are read once here, so a change in the configuration is seen by the next object,
// not by this one. The column count is that of the "CAIXA" printer.
TRegrasJuncaoComanda::TRegrasJuncaoComanda(QSqlDatabase conexao, int empresa)
    : Conexao(conexao), id_empresa(empresa) {
  bTaxaAdicional = LerConfigLogico(QStringLiteral("TAXAADICIONALCOMANDA"), false);
  bAgruparItensIguais = LerConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISCOMANDA"), false);
  bSenhaCancelamento = LerConfigLogico(QStringLiteral("CKEXIGIRSENHACANCELAMENTOITENSCOMANDA"), false);
  sMensagemTxServico = LerConfigTexto(QStringLiteral("EDMENSAGEMTXSERVICOCOMANDA"), QString());
  colunas = ColunasCupomPOS(QStringLiteral("CAIXA"));
}

// Lines of any status are returned, cancelled ones included, so totals and printing have to
// filter. The inner join means a tab without lines gives an empty list, which the callers report
// as no consumption. The order by sale and line keeps the lines of a sale together, and SalvaVenda
// and TextoConta depend on that.
std::vector<TLinhaJuncao> TRegrasJuncaoComanda::ConsultaComanda(int numero) const {
  TQuery q(Conexao);
  std::vector<TLinhaJuncao> r;
  if (!AbreSQL(q,
               QStringLiteral(
                   "select v.ven_001, coalesce(v.ven_009, 0), v.ven_024, coalesce(v.ven_029, 0), v.ven_026,"
                   " i.ite_001, i.mat_001, coalesce(m.mat_004, ''), coalesce(m.mat_003, ''),"
                   " coalesce(i.ite_002, 0), coalesce(i.ite_003, 0), coalesce(i.ite_005, 0),"
                   " coalesce(i.desconto, 0), coalesce(i.acrescimo, 0), coalesce(i.gar_001, 0),"
                   " coalesce(u.usu_002, ''), coalesce(i.ite_013, 0), i.sit_001, i.ite_011, i.ite_008,"
                   " coalesce(i.b_venda_tamanho, false), coalesce(i.tamanho, ''), coalesce(i.item_fracionado, 0),"
                   " coalesce(i.quantidade_impressao, 0), coalesce(i.ite_006, ''), i.b_70pc_valor_unit,"
                   " coalesce(i.b_producao, false), coalesce(i.b_entregue, false), coalesce(i.numero_pedido, 0),"
                   " coalesce(i.justificativa_cancelamento, '')"
                   " from venda v"
                   " join vendaitem i on i.emp_001 = v.emp_001 and i.ven_001 = v.ven_001"
                   " left join materiais m on m.emp_001 = i.emp_001 and m.mat_001 = i.mat_001"
                   " left join usuarios u on u.usu_001 = i.gar_001"
                   " where v.emp_001 = :emp and v.ven_024 = 'C' and v.sit_001 in (8, 21) and v.ven_026 = :numero"
                   " order by v.ven_001, i.ite_001"),
               {id_empresa, numero}))
    return r;
  for (; !q.Eof(); q.Next()) {
    TLinhaJuncao l;
    int c = 0;
    // Each call reads the next column, so the assignments below must keep the exact order of the
    // select list. A column added in the middle of the query needs its assignment at the same
    // place, or the later fields shift by one.
    auto f = [&q, &c]() { return q.Fields(c++); };
    l.id_venda = f().AsInteger();
    l.valor_venda = f().AsFloat();
    l.tipo_venda = f().AsString();
    l.numero_venda = f().AsInteger();
    l.numero_comanda = f().AsInteger();
    l.id_vendaitem = f().AsInteger();
    l.id_material = f().AsInteger();
    l.codigo_material = f().AsString();
    l.descricao_produto = f().AsString();
    l.quantidade = f().AsFloat();
    l.valor_unitario = f().AsFloat();
    l.valor_total = f().AsFloat();
    l.desconto = f().AsFloat();
    l.acrescimo = f().AsFloat();
    l.id_garcom = f().AsInteger();
    l.nome_garcom = f().AsString();
    l.cod_impressora = f().AsInteger();
    l.id_situacao = f().AsInteger();
    l.pendente_impressao = f().AsString();
    l.item_impresso = f().AsString();
    l.b_venda_tamanho = f().AsBoolean();
    l.tamanho = f().AsString();
    l.item_fracionado = f().AsInteger();
    l.quantidade_impressao = f().AsFloat();
    l.observacoes = f().AsString();
    l.b_70pc_valor_unit = f().AsBoolean();
    l.b_producao = f().AsBoolean();
    l.b_entregue = f().AsBoolean();
    l.numero_pedido = f().AsInteger();
    l.justificativa_cancelamento = f().AsString();
    r.push_back(std::move(l));
  }
  return r;
}

// Sale number 0 means that no main tab is loaded; the other methods test for it. The fee flag goes
// back to true, the same value used when a sale has none stored.
void TRegrasJuncaoComanda::Limpa() {
  Lista.clear();
  venda_principal = 0;
  tx_servico_principal = true;
}

// The refusals return before anything is changed, so the bill on screen survives an empty tab, a
// repeated one or a "no" from the user.
bool TRegrasJuncaoComanda::CarregaPrincipal(int numero) {
  auto linhas = ConsultaComanda(numero);
  if (linhas.empty()) {
    MostraInformacao(QStringLiteral("Essa comanda não possui consumo!"));
    return false;
  }
  if (venda_principal != 0) {
    // The comparison is by sale and not by tab number: typing the loaded tab again is refused
    // instead of silently discarding the tabs joined to it.
    if (linhas.front().id_venda == venda_principal) {
      MostraInformacao(QStringLiteral("Comanda já informada!"), QStringLiteral("Alerta"));
      return false;
    }
    if (!PerguntaSimNao(QStringLiteral("Já existe uma venda ativa! Gostaria de de carregar a comanda informada?")))
      return false;
  }
  // This replaces the whole list, so tabs joined to the previous main sale leave the bill too.
  // They were in memory only and their sales are untouched.
  Lista = std::move(linhas);
  venda_principal = Lista.front().id_venda;
  // The fee is charged unless the sale says otherwise: a null in tx_servico and a missing row both
  // count as true.
  bool tx = true;
  TQuery q(Conexao);
  if (AbreSQL(q, QStringLiteral("select coalesce(tx_servico, true) from venda where ven_001 = :v and emp_001 = :e"),
              {venda_principal, id_empresa}))
    tx = q.Fields(0).AsBoolean();
  tx_servico_principal = tx;
  return true;
}

// Needs a main sale, because the joined lines have no destination without one. The lines are
// appended after those already listed, which keeps each tab in one block.
bool TRegrasJuncaoComanda::JuntaComanda(int numero) {
  if (venda_principal == 0) {
    MostraAviso(QStringLiteral("Informe a comanda antes de juntar!"), kJunAlerta);
    return false;
  }
  auto linhas = ConsultaComanda(numero);
  if (linhas.empty()) {
    MostraInformacao(QStringLiteral("Essa comanda não possui consumo!"), kJunAlerta);
    return false;
  }
  // The list was found not to be empty above, so front() is valid.
  const int venda = linhas.front().id_venda;
  // Looks through the main tab's lines as well as the joined ones. If tab 10 is sale 500 and is
  // the main one, typing 10 again finds sale 500 here and is refused, so its lines can't be
  // counted twice.
  for (const auto& l : Lista)
    if (l.id_venda == venda) {
      MostraInformacao(QStringLiteral("Comanda já selecionada!"), kJunAlerta);
      return false;
    }
  for (auto& l : linhas) Lista.push_back(std::move(l));
  return true;
}

// An empty list gives false. Cancelled lines count too, so a joined tab with nothing active is
// still another tab to be merged.
bool TRegrasJuncaoComanda::TemOutraComanda() const {
  for (const auto& l : Lista)
    if (l.id_venda != venda_principal) return true;
  return false;
}

// The pointers refer into Lista and become invalid when it is reloaded, extended or cleared, so
// use the result at once and don't keep it.
std::vector<const TLinhaJuncao*> TRegrasJuncaoComanda::LinhasAtivas() const {
  std::vector<const TLinhaJuncao*> r;
  for (const auto& l : Lista)
    if (l.id_situacao == 4) r.push_back(&l);
  return r;
}

TTotaisJuncao TRegrasJuncaoComanda::Totais() const {
  long long produtos = 0, descontos = 0;
  for (const auto* l : LinhasAtivas()) {
    produtos += EmCentavos(l->valor_total);
    descontos += EmCentavos(l->desconto);
  }
  TTotaisJuncao t;
  t.produtos = double(produtos) / 100.0;
  t.descontos = double(descontos) / 100.0;
  // The fee of the bill is the one the main sale is charged once the tabs are
  // merged into it: the station's tab rate, when the screen's fee setting and the
  // main sale's own flag both charge it, as the pre-bill and the closing do.
  t.servicos = TaxaServicoVenda(t.produtos, bTaxaAdicional && tx_servico_principal, false);
  // The fee is turned into cents before the addition, so the total equals the sum of the amounts
  // as printed. Discounts are reported but not subtracted: products of 100.00 with discounts of
  // 5.00 and a fee of 10.00 give 110.00.
  t.total = double(produtos + EmCentavos(t.servicos)) / 100.0;
  return t;
}

// If the company isn't found, the fields stay empty and the bill can still be composed. The values
// are assigned by position, so the select list has to follow the member order of TCupomEmpresa.
TCupomEmpresa TRegrasJuncaoComanda::EmpresaConta() const {
  TCupomEmpresa e;
  TQuery q(Conexao);
  if (AbreSQL(q,
              QStringLiteral("select emp_003, cep_004, emp_007, cep_003, emp_013, celular from empresas"
                             " where emp_001 = :emp"),
              {id_empresa}))
    e = {q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
         q.Fields(3).AsString(), q.Fields(4).AsString(), q.Fields(5).AsString()};
  return e;
}

// Builds the bill as lines of text mixed with printer tags. An empty result means there was
// nothing active to print and that the message was already shown, so the caller should check for
// it before printing.
QString TRegrasJuncaoComanda::TextoConta(const TCupomEmpresa& emp, const QString& credito,
                                         const QString& versao) const {
  const auto ativas = LinhasAtivas();
  if (ativas.empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return {};
  }
  const int N = colunas;
  QStringList t;
  t << QStringLiteral("</zera>") << QStringLiteral("</ce><n>*** CUPOM PARA SIMPLES CONFERENCIA ***")
    << QStringLiteral("</ce>*** NAO É DOCUMENTO FISCAL *** </n>") << QStringLiteral("</ae>")
    << JunSeguro(emp.emp_003) << JunEsq(emp.cep_004, N - 8) + JunEsq(emp.emp_007, 8) << JunEsq(emp.cep_003, N)
    << QStringLiteral("FONE: ") + JunEsq(emp.emp_013, N - 8) << kJunLinha
    << QStringLiteral("Descrição do item          Valor  Qtde.    Total") << kJunLinha;

  // Subtotal of the current tab in cents; it starts again at each tab heading.
  long long soma_comanda = 0;
  for (size_t i = 0; i < ativas.size(); ++i) {
    const TLinhaJuncao& l = *ativas[i];
    // A heading is printed when the tab number differs from the previous active line's. For lines
    // of tabs 10, 10, 12 the headings come at indexes 0 and 2. The test for i == 0 stands first so
    // that index -1 is never read.
    if (i == 0 || ativas[i - 1]->numero_comanda != l.numero_comanda) {
      t << QStringLiteral("</ce><n>*** COMANDA %1 ***</n>").arg(l.numero_comanda) << QStringLiteral("</ae>");
      soma_comanda = 0;
    }
    // The right-hand block takes 9 + 7 + 9 = 25 columns for price, quantity and total, hence N -
    // 25 for the description: 23 columns when N is 48.
    t << JunSeguro(QuebraTextoColunas(l.descricao_produto, N - 25, QString(),
                                      JunDir(JunValor(l.valor_unitario), 9) + JunDir(JunQtde(l.quantidade), 7) +
                                          JunDir(JunValor(l.valor_total), 9)));
    soma_comanda += EmCentavos(l.valor_total);
    // Looks one line ahead to close the tab: for tabs 10, 10, 12 the totals follow indexes 1 and
    // 2. The label has 13 characters and the amount 9, so N - 22 dots fill the row exactly.
    if (i + 1 == ativas.size() || ativas[i + 1]->numero_comanda != l.numero_comanda)
      t << QStringLiteral("Total comanda") + RepeteCaractere(QStringLiteral("."), N - 22) +
               JunDir(JunValor(double(soma_comanda) / 100.0), 9);
  }
  t << kJunLinha;

  const TTotaisJuncao tot = Totais();
  // The same filling applies here: 9 characters of label, N - 18 dots and 9 for the amount. The
  // item count further down is the number of active lines, not the sum of their quantities.
  t << QStringLiteral("Sub total") + RepeteCaractere(QStringLiteral("."), N - 18) + JunDir(JunValor(tot.produtos), 9)
    << QStringLiteral("    Desconto nos itens: ") + JunValor(tot.descontos)
    << AlinhaTexto(QStringLiteral("Taxa de serviço (+)"), QStringLiteral("E"), N - 9, QStringLiteral(".")) +
           JunDir(JunValor(tot.servicos), 9)
    << JunDir(QStringLiteral("_______________"), N)
    << QStringLiteral("<n><e>TOTAL PEDIDO") + JunDir(QStringLiteral("R$ ") + JunValor(tot.total), 12) +
           QStringLiteral("</e></n>")
    << kJunLinha << QStringLiteral("Qtde. de itens: %1").arg(ativas.size());
  // A message of blanks counts as none, so that its separator line isn't printed alone.
  if (!sMensagemTxServico.trimmed().isEmpty())
    t << kJunLinha << QStringLiteral("</ce><n>") + JunSeguro(sMensagemTxServico) + QStringLiteral("</n>");
  t << kJunLinha << QStringLiteral("</ce>") + JunSeguro(credito) << QStringLiteral("Versão ") + versao << kJunLinha
    << QString() << QStringLiteral("</corte_total>");
  return t.join(kJunCRLF);
}

// The database function does the work and its result isn't read. It runs on the same connection,
// so within SalvaVenda it sees the lines just moved, before the commit.
void TRegrasJuncaoComanda::RecalculaTotal(int id_venda) const {
  TQuery q(Conexao);
  AbreSQL(q, QStringLiteral("select fn_calcula_total_venda(:idvenda,:idempresa);"), {id_venda, id_empresa});
}

// Without a main sale or without joined tabs this returns before opening a transaction, so calling
// it for a single tab writes nothing.
void TRegrasJuncaoComanda::SalvaVenda() {
  if (venda_principal == 0) return;
  // The joined sales in the order the list holds them.
  std::vector<int> outras;
  // Comparing with the last id is enough to avoid duplicates because the lines of a sale stand
  // together in Lista. Lines of sales 500, 500, 510, 510, 520 with main sale 500 give 510 and 520.
  for (const auto& l : Lista)
    if (l.id_venda != venda_principal && (outras.empty() || outras.back() != l.id_venda)) outras.push_back(l.id_venda);
  if (outras.empty()) return;

  {
    // The locks, copies, deletes and the new total belong to this one transaction; a throw leaves
    // the block before Commit is reached.
    TransacaoBanco t(Conexao);
    std::vector<int> ids = outras;
    ids.push_back(venda_principal);
    // Every sale involved locked, and still an open or pre-billed tab: a tab
    // closed or moved at another station since it was typed is not merged.
    const auto travadas = TravaVendas(Conexao, id_empresa, ids);
    for (int id : ids) {
      // TravaVendas leaves out sales it doesn't find, so a null pointer here means that the sale
      // no longer exists.
      const TVendaTravada* v = AchaVendaTravada(travadas, id);
      if (!v || v->tipo != u"C" || (v->situacao != 8 && v->situacao != 21))
        throw Exception(QStringLiteral("A venda %1 não está mais aberta! Carregue as comandas novamente.")
                            .arg(id)
                            .toStdString());
    }

    for (int origem : outras) {
      // The lines the tab holds now, under its lock, not those the list showed:
      // a line a waiter launched on it since it was loaded moves too instead of
      // being deleted with the tab.
      std::vector<TItemCopia> itens;
      {
        TQuery l(Conexao);
        AbreSQL(l,
                QStringLiteral("select ite_001, coalesce(item_fracionado, 0), coalesce(ite_005, 0) from vendaitem"
                               " where ven_001 = :origem and emp_001 = :emp order by ite_001"),
                {origem, id_empresa});
        for (; !l.Eof(); l.Next())
          itens.push_back({l.Fields(0).AsInteger(), l.Fields(1).AsInteger(), l.Fields(2).AsFloat()});
      }
      // A line the bill on screen showed that is gone is a change the user must
      // see before the tabs are merged.
      for (const auto& v : Lista)
        if (v.id_venda == origem &&
            std::none_of(itens.begin(), itens.end(), [&](const TItemCopia& i) { return i.nro_item == v.id_vendaitem; }))
          throw EDatabaseError(QStringLiteral("Uma linha da comanda a juntar não existe mais."), QString(), QString());
      // Line numbers and compositions above the main sale's highest, over every
      // status, read again for each tab (the last one's lines are there now).
      TQuery m(Conexao);
      AbreSQL(m,
              QStringLiteral("select COALESCE( max(ite_001),0)+1, COALESCE( max(item_fracionado),0)"
                             " from vendaitem where ven_001=:destino and emp_001=:emp"),
              {venda_principal, id_empresa});
      // If the main sale's highest line is 7, a first tab with 3 lines gets 8, 9 and 10, and the
      // next tab starts at 11. Compositions are renumbered the same way, so two tabs that both
      // used value 1 don't end up as one composition.
      const auto numeracao = NumeraCopia(itens, m.Fields(0).AsInteger(), m.Fields(1).AsInteger());
      m.Close();
      std::vector<int> antigos, novos, fracs;
      for (const auto& n : numeracao) {
        antigos.push_back(n.nro_item_origem);
        novos.push_back(n.nro_item_destino);
        fracs.push_back(n.item_fracionado_destino);
      }
      const QVariantMap valores{{QStringLiteral("emp"), id_empresa},
                                {QStringLiteral("origem"), origem},
                                {QStringLiteral("destino"), venda_principal},
                                {QStringLiteral("antigos"), ArrayInteirosSQL(antigos)},
                                {QStringLiteral("novos"), ArrayInteirosSQL(novos)},
                                {QStringLiteral("fracs"), ArrayInteirosSQL(fracs, true)}};
      // Every line whatever its status: a cancelled line stays cancelled, with
      // its justification, in the main sale.
      TQuery ins(Conexao);
      // CopiaItensVenda can't stand in for this statement: its join mode writes status 4, which
      // would bring cancelled lines back to life, and it doesn't carry the justification. ite_012
      // is written as 'N' whatever the source line had.
      DefineSQL(ins,
                QStringLiteral(
                    "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_006,"
                    " gar_001, ite_013, sit_001, ite_011, ite_008, b_venda_tamanho, tamanho, quantidade_impressao,"
                    " desconto, b_70pc_valor_unit, acrescimo, numero_pedido, b_entregue, b_producao,"
                    " justificativa_cancelamento, ite_012, item_fracionado)"
                    " select i.emp_001, :destino, n.novo, i.mat_001, i.ite_002, i.ite_003, i.ite_005, i.ite_006,"
                    " i.gar_001, i.ite_013, i.sit_001, i.ite_011, i.ite_008, i.b_venda_tamanho, i.tamanho,"
                    " i.quantidade_impressao, i.desconto, i.b_70pc_valor_unit, i.acrescimo, i.numero_pedido,"
                    " i.b_entregue, i.b_producao, i.justificativa_cancelamento, 'N', n.frac"
                    " from unnest(cast(:antigos as integer[]), cast(:novos as integer[]),"
                    "  cast(:fracs as integer[])) as n(antigo, novo, frac)"
                    " join vendaitem i on i.emp_001 = :emp and i.ven_001 = :origem and i.ite_001 = n.antigo"
                    " order by n.novo"));
      AtribuiParametrosPorNome(ins, valores);
      // Fewer rows than lines read means that a source line disappeared in between. Stopping here
      // matters because the deletes below would otherwise remove the tab without a full copy.
      if (ins.ExecSQL() != int(itens.size()))
        throw EDatabaseError(QStringLiteral("Uma linha da comanda a juntar não existe mais."), ins.SQL(),
                             ParametrosTexto(ins));
      TQuery op(Conexao);
      // Has to run before the deletes: it reads the extras under the old sale and line numbers and
      // writes them under the new ones.
      DefineSQL(op, QStringLiteral("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde)"
                                   " select :destino, vo.id_empresa, n.novo, vo.id_opcional, vo.qtde"
                                   " from unnest(cast(:antigos as integer[]), cast(:novos as integer[]))"
                                   "  as n(antigo, novo)"
                                   " join vendaitemopcional vo on vo.id_empresa = :emp and vo.id_venda = :origem"
                                   "  and vo.id_vendaitem = n.antigo"));
      AtribuiParametrosPorNome(op, valores);
      op.ExecSQL();

      // The values are bound by position: destination, source, company. The two updates that use
      // them keep these names in that order.
      const QVariantList p{venda_principal, origem, id_empresa};
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("update venda_pag_antecipado set id_venda=:destino where id_venda=:origem"
                                          " and id_empresa=:emp"),
                           p);
      // Payments made in advance follow the lines to the main sale before the tab's sale is
      // deleted. Of the cash register's rows, those flagged antecipado are moved and the others
      // are left as they are.
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("update caixaitem set id_venda=:destino where id_venda=:origem"
                                          " and id_empresa=:emp and antecipado"),
                           p);
      const QVariantList o{origem, id_empresa};
      // Deleted from the inside out, first extras, then lines, then the sale, so that no step
      // leaves rows pointing to something already gone.
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("delete from vendaitemopcional where id_venda=:venda and id_empresa=:emp"), o);
      ExecutaSQLParametros(Conexao, QStringLiteral("delete from vendaitem where ven_001=:venda and emp_001=:emp"), o);
      ExecutaSQLParametros(Conexao, QStringLiteral("delete from venda where ven_001=:venda and emp_001=:emp"), o);
    }
    // The total is computed once, after the last tab, because the function needs all the moved
    // lines in place.
    RecalculaTotal(venda_principal);
    t.Commit();
  }
  // Runs outside the block because it may show a message: the sales aren't kept locked while the
  // user reads it.
  Recarrega();
}

// The tab number is read from the sale instead of the list, so a sale whose number was changed
// elsewhere is still found. A sale without a tab number counts as not loadable and leaves the
// screen's state empty.
bool TRegrasJuncaoComanda::Recarrega() {
  TQuery q(Conexao);
  int numero = 0;
  const bool achou = AbreSQL(q,
                             QStringLiteral("select ven_026 from venda where ven_001 = :v and emp_001 = :e"
                                            " and ven_026 is not null"),
                             {venda_principal, id_empresa});
  if (achou) numero = q.Fields(0).AsInteger();
  q.Close();
  // Clearing has to come after the query, which needs venda_principal, and before
  // CarregaPrincipal, which would otherwise see the same sale as already loaded and refuse it.
  // Joined tabs not yet saved are dropped from the list here.
  Limpa();
  if (!achou) {
    MostraInformacao(QStringLiteral("Não foi possível carregar essa venda!"));
    return false;
  }
  return CarregaPrincipal(numero);
}
