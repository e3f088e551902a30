/*
 * Collects the data of a closed sale from the database and prints it as a receipt on the POS
 * printer or on a spooler queue. DadosCupomFechamento fills one structure from the sale's lines,
 * payments, receivables and customer; ImprimeCupomFechamento prints that structure by the route
 * its options name, and ImprimeCupomBalcao joins the two for the counter. ViasCupomFechamento may
 * yield zero copies, which the receipt functions take as nothing to print. The password-panel
 * ticket is separate and has one function per route. Failures while printing end in an error box,
 * since the sale is closed by then.
 */
#include "uFechamentoCupom.h"

#include <QInputDialog>
#include <QtMath>
#include <map>
#include <tuple>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

// "Opcional: name (Valor: 4,00)": the extra's price times the line's quantity,
// with the decimal comma as every amount on the receipt.
QString TextoOpcionalCupom(const QString& nome, double valor) {
  return QStringLiteral("Opcional: ") + nome + QStringLiteral(" (Valor: ") +
         FormatoBR().FormataNumero(ArredondaDinheiro(valor), 2, false) + QLatin1Char(')');
}

// "1/2", "1/3", "1/4" for the quantities of a half, third and quarter.
QString FracaoCupom(double qtd) {
  // Compared in whole thousandths, so a stored 0.333 and a computed 1/3 both become 333 and match,
  // where comparing the doubles directly would tell them apart. Another quantity, such as 0.667,
  // gives an empty text.
  const long long milesimos = qRound64(qtd * 1000);
  if (milesimos == 500) return QStringLiteral("1/2");
  if (milesimos == 333) return QStringLiteral("1/3");
  if (milesimos == 250) return QStringLiteral("1/4");
  return QString();
}

}  // namespace

// Each round builds a new dialog, so the suggestion is back at 2 after a wrong answer. "5" or
// "abc" brings the message and another round; " 3 " is trimmed and returns 3.
int PerguntaViasCupom(QWidget* dono) {
  for (;;) {
    QInputDialog d(dono);
    d.setObjectName(QStringLiteral("dlgNumeroVias"));
    d.setWindowTitle(QStringLiteral("Informe o número de vias a imprimir"));
    d.setLabelText(QStringLiteral("Número de vias:"));
    d.setTextValue(QStringLiteral("2"));
    if (ExecutaModal(d) != QDialog::Accepted) return 1;
    bool ok = false;
    const int n = d.textValue().trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= 3) return n;
    MostraInformacao(QStringLiteral("Valor inválido! A quantidade de impressão deve ser de 1 até 3 vias!"));
  }
}

int ViasCupomFechamento(int vias, bool documento_fiscal, bool tem_fiado) {
  if (!documento_fiscal) return vias;
  if (tem_fiado) return vias == 1 ? 1 : vias - 1;
  return vias - 1;
}

// Uses one query object for four or five reads in turn, closing it after each loop. Lines leave
// the first loop by three ways: fractional parts to their own list, mergeable lines to `juntas`,
// the others straight to dsVendaItem.
TDadosCupomPOS DadosCupomFechamento(QSqlDatabase conexao, int id_empresa, int id_venda, const TCupomVenda& venda,
                                    const std::vector<TLinhaPagamento>& linhas, TOpcoesDadosCupom opcoes) {
  TDadosCupomPOS d;
  d.dsVenda = venda;
  TQuery q(conexao);
  // Every line with its extras in one query: the extras come as one text per line.
  AbreSQL(q,
          QStringLiteral(
              "select m.mat_003 || case when vi.b_venda_tamanho then ' (' || coalesce(case vi.tamanho"
              "  when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
              "  when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')' else '' end,"
              " vi.ite_003, vi.ite_002, vi.ite_005,"
              " coalesce((select string_agg('Opcional: ' || o.descricao || ' (Valor: ' ||"
              "  replace(to_char(o.valor * vi.ite_002, 'FM999999990.00'), '.', ',') || ')', E'\\n' order by o.descricao)"
              "  from vendaitemopcional vo join opcional o on o.id_opcional = vo.id_opcional"
              "  and o.id_empresa = vo.id_empresa where vo.id_empresa = vi.emp_001 and vo.id_venda = vi.ven_001"
              "  and vo.id_vendaitem = vi.ite_001), ''),"
              " coalesce(vi.item_fracionado, 0), coalesce(vi.ite_006, ''), vi.mat_001, coalesce(vi.tamanho, ''),"
              " coalesce(vi.desconto, 0), coalesce(vi.acrescimo, 0), vi.sit_001"
              " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
              " left join desc_tamanho_material t on t.id_empresa = vi.emp_001"
              " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
              " and vi.ite_005 > 0.01 order by coalesce(vi.item_fracionado, 0), vi.ite_001"),
          {id_empresa, id_venda});
  using Chave = std::tuple<int, QString, long long, QString, int, long long, QString>;
  // Maps a merge key to a position in `juntas`. A position stays valid when the vector grows,
  // where a pointer or reference to an element would not.
  std::map<Chave, size_t> agrupadas;
  std::vector<TCupomItem> juntas;
  for (; !q.Eof(); q.Next()) {
    const QString extras = q.Fields(4).AsString();
    const QString nota = q.Fields(6).AsString().trimmed();
    const int grupo = q.Fields(5).AsInteger();
    QStringList detalhe;
    if (opcoes.observacoes && !nota.isEmpty()) detalhe << QStringLiteral("Obs: ") + nota;
    // A value above zero numbers the composition a part belongs to. The part takes its note here
    // but not its extras, which are added per composition after the loop.
    if (grupo > 0) {
      TCupomItemFracionado f;
      f.item_fracionado = grupo;
      f.descricao_item = q.Fields(0).AsString();
      f.vlrvenda = q.Fields(1).AsFloat();
      f.qtd_fracao = FracaoCupom(q.Fields(2).AsFloat());
      f.valor_total = q.Fields(3).AsFloat();
      f.opcionais = detalhe;
      d.dsVendaItemFracionadoRep.push_back(f);
      continue;
    }
    // The query joins the extras with line feeds, so splitting there gives one detail line per
    // extra, after the note.
    if (!extras.isEmpty()) detalhe << extras.split(QLatin1Char('\n'));
    TCupomItem i;
    i.descricao_item = q.Fields(0).AsString();
    i.vlrvenda = q.Fields(1).AsFloat();
    i.qtdevenda = q.Fields(2).AsFloat();
    i.valor_total = q.Fields(3).AsFloat();
    i.opcionais = detalhe;
    // A line with extras or with a surcharge (field 10) keeps its own entry even when merging is
    // on.
    if (opcoes.agrupar && q.Fields(10).AsFloat() <= 0 && extras.isEmpty()) {
      // Prices and discounts enter the key in cents, so that tiny differences between doubles
      // cannot split equal lines. The note is part of the key whether or not it is printed, so
      // lines with different notes stay apart.
      const Chave k{q.Fields(7).AsInteger(),         q.Fields(8).AsString(), EmCentavos(i.vlrvenda), nota,
                    q.Fields(11).AsInteger(),        EmCentavos(q.Fields(9).AsFloat()), i.descricao_item};
      // try_emplace leaves an existing entry alone. The first line of a key stores the next free
      // position and is pushed there just below; a later one finds that position and adds to it.
      // Two lines of 2 and 1 units at 5,00 end as 3 units and 15,00.
      const auto [it, nova] = agrupadas.try_emplace(k, juntas.size());
      if (nova) {
        juntas.push_back(i);
      } else {
        TCupomItem& j = juntas[it->second];
        j.qtdevenda += i.qtdevenda;
        // Rounded at every addition, so that the sum does not gather binary residue over many
        // lines.
        j.valor_total = ArredondaDinheiro(j.valor_total + i.valor_total);
      }
      continue;
    }
    d.dsVendaItem.push_back(i);
  }
  q.Close();
  // Merged lines come first (they take the negative product id as line number).
  d.dsVendaItem.insert(d.dsVendaItem.begin(), juntas.begin(), juntas.end());

  // The extras of each composition, summed, under its last part.
  if (!d.dsVendaItemFracionadoRep.empty()) {
    // Extras are summed over all parts of a composition by description, so an extra present on two
    // halves appears once with both amounts. The filters on status and value repeat those of the
    // first query, which keeps both reads on the same lines.
    std::map<int, QStringList> extrasGrupo;
    AbreSQL(q,
            QStringLiteral("select vi.item_fracionado, o.descricao, sum(o.valor * vi.ite_002)"
                           " from vendaitemopcional vo join opcional o on o.id_opcional = vo.id_opcional"
                           " and o.id_empresa = vo.id_empresa"
                           " join vendaitem vi on vi.emp_001 = vo.id_empresa and vi.ven_001 = vo.id_venda"
                           " and vi.ite_001 = vo.id_vendaitem"
                           " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.item_fracionado > 0"
                           " and vi.sit_001 not in (0, 1, 2, 3) and vi.ite_005 > 0.01"
                           " group by vi.item_fracionado, o.descricao order by 1, 2"),
            {id_empresa, id_venda});
    for (; !q.Eof(); q.Next())
      extrasGrupo[q.Fields(0).AsInteger()] << TextoOpcionalCupom(q.Fields(1).AsString(), q.Fields(2).AsFloat());
    q.Close();
    auto& fr = d.dsVendaItemFracionadoRep;
    // Relies on the first query's order by item_fracionado: a part is the last of its composition
    // when the next one has another number or there is none. With compositions 1, 1, 2 the extras
    // go to positions 1 and 2. A composition without extras gets an empty list, which adds
    // nothing.
    for (size_t k = 0; k < fr.size(); ++k)
      if (k + 1 == fr.size() || fr[k + 1].item_fracionado != fr[k].item_fracionado)
        fr[k].opcionais << extrasGrupo[fr[k].item_fracionado];
  }

  for (const TLinhaPagamento& l : linhas) d.dsParcelasPagamentos.push_back({l.desc_formapag, l.valor});
  // The values are given in the order in which the names appear in the SQL: here the sale comes
  // before the company, the reverse of the item queries.
  AbreSQL(q,
          QStringLiteral("select documento, data_vencimento, valor from creceber where id_venda = :venda"
                         " and id_empresa = :emp order by documento"),
          {id_venda, id_empresa});
  for (; !q.Eof(); q.Next())
    d.dsCreceberFiado.push_back({q.Fields(0).AsString(), q.Fields(1).AsDateTime().date(), q.Fields(2).AsFloat()});
  q.Close();
  // Without a matching customer row dsDadosCliente is left as it was created.
  if (AbreSQL(q,
              QStringLiteral("select c.cli_002, trim(coalesce(c.cep_004, '') || ' ' || coalesce(c.cli_008, '')),"
                             " c.cep_003, c.cidade_desc, c.cli_012, c.cli_004 from venda v"
                             " join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
                             " where v.ven_001 = :venda and v.emp_001 = :emp"),
              {id_venda, id_empresa})) {
    TCupomCliente c;
    c.nome = q.Fields(0).AsString();
    c.endereco = q.Fields(1).AsString();
    c.bairro = q.Fields(2).AsString();
    c.cidade_desc = q.Fields(3).AsString();
    c.telefone1 = q.Fields(4).AsString();
    c.cpf = q.Fields(5).AsString();
    d.dsDadosCliente = c;
  }
  return d;
}

// Rendering and printing both happen inside the try, so a failure in either is shown here. An
// EAbort is passed on to the caller without a message.
void ImprimeCupomFechamento(TServicosMenu* servicos, const TDadosCupomPOS& dados, const TImpressaoFechamento& i) {
  if (i.numero_vias <= 0) return;
  try {
    if (i.modo_pos) {
      if (!servicos) return;
      // The options are const, so a copy takes the number of copies; whatever i.pos held for it is
      // overridden.
      TOpcoesCupomPOS o = i.pos;
      o.numero_vias = i.numero_vias;
      ImprimeCupomPOS(*servicos, dados, o);
      return;
    }
    // The company data is read just for the report route.
    TRelatorio r = RelatorioFechamentoVenda(dados, EmpresaCupom(ConexaoPrincipal(), SessaoAtual.iEmp), i.relatorio);
    r.Impressora = i.impressora;
    r.Copias = i.numero_vias;
    ImprimeRelatorio(r);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}

// Turns the station's settings and the sale into the options of ImprimeCupomFechamento, filling
// both the POS and the report set, as the mode decides later which is used. `agrupar` stays false.
// The sale is read before that function's try begins, so a database error does reach the caller.
void ImprimeCupomBalcao(TServicosMenu* servicos, int id_venda, const TCupomVenda& venda, const std::vector<TLinhaPagamento>& linhas,
                        const QString& mensagem_txservico, bool utiliza_painel_senha, int numero_vias) {
  if (numero_vias <= 0) return;
  const QString comanda = utiliza_painel_senha && venda.tipo_venda == QLatin1String("B")
                              ? QStringLiteral("COMANDA: ") + venda.nro_venda
                              : QString();
  TImpressaoFechamento i;
  i.modo_pos = LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1;
  i.impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  i.numero_vias = numero_vias;
  i.pos.mensagem_comanda = comanda;
  i.pos.mensagem_final = mensagem_txservico;
  i.pos.mensagem_couvert.clear();
  i.relatorio.balcao = true;
  i.relatorio.sNomeOperador = SessaoAtual.sUsuario;
  i.relatorio.sMensagemTxServico = mensagem_txservico;
  i.relatorio.sNroComanda = comanda;
  // For sale type "D" the surcharge shown on the report is valor_tx; the other types show the
  // sale's acrescimo.
  i.relatorio.sAcrescimo = venda.tipo_venda == QLatin1String("D") ? venda.valor_tx : venda.acrescimo;
  TOpcoesDadosCupom o;
  o.observacoes = true;
  ImprimeCupomFechamento(
      servicos, DadosCupomFechamento(ConexaoPrincipal(), SessaoAtual.iEmp, id_venda, venda, linhas, o), i);
}

QString TextoPainelSenha(const QString& fantasia, const QString& venda) {
  // Applied to the inserted values alone and before joining, so that the ticket's own tags remain
  // tags.
  const auto seguro = [](const QString& s) {
    return QString::fromStdString(TextoSeguroParaTags(s.toStdString()));
  };
  return QStringLiteral("</zera>\r\n</linha_dupla>\r\n</fn></ce><n>") + seguro(fantasia) +
         QStringLiteral("\r\n\r\n<e>COMANDA: ") + seguro(venda) +
         QStringLiteral("\r\n\r\n</n></e></ae></linha_dupla>\r\n</corte_total>");
}

void ImprimePainelSenha(TServicosMenu& servicos, const QString& venda) {
  try {
    // The printer has to be configured before Imprimir is called; a false result ends the job
    // without a message from this function.
    if (!servicos.ConfiguraImpressoraPOS(QStringLiteral("CAIXA"))) return;
    servicos.VURuPosPrinter1->Imprimir(TextoPainelSenha(SessaoAtual.sEmpFantasia, venda).toStdString(), false,
                                       true, true, 1);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}

void ImprimePainelSenhaRelatorio(const QString& fantasia, const QString& venda, const QString& impressora) {
  try {
    TRelatorio r = RelatorioPainelSenha(fantasia, venda);
    r.Impressora = impressora;
    ImprimeRelatorio(r);
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}
