// The templates of the customer reports on the report engine.
#include "Funcao_DB.h"
#include "uFormatoBR.h"
#include "uModeloTabela.h"
#include "uRegrasRelatoriosCliente.h"
#include "uRelatorioBR.h"

namespace {

using EC = TElementoRelatorio;

// Common start of the sales history and the account movement: paper, formatter, data and a page
// header with title and period. The period line is always printed here, so both dates are needed.
// Callers add their own bands afterwards.
TRelatorio BaseCliente(const QString& titulo, bool paisagem, std::shared_ptr<TDadosMemoria> dados, QDate inicio,
                       QDate fim) {
  TRelatorio r;
  r.Nome = titulo;
  r.Papel = paisagem ? TPapel::A4Paisagem : TPapel::A4Retrato;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  const double l = r.LarguraPagina() - r.MargemEsquerda - r.MargemDireita;
  r.Variaveis = {{QStringLiteral("sTituloRep"), titulo},
                 {QStringLiteral("sPeriodo"),
                  FormatoBR().FormataData(inicio) + QStringLiteral(" a ") + FormatoBR().FormataData(fim)}};
  r.Banda(TTipoBanda::CabecalhoPagina, 15)
      .Com(EC::Rotulo(0, 0, l, 7, QStringLiteral("[sTituloRep]")).Centro().Negrito().Pontos(12))
      .Com(EC::Rotulo(0, 8, l, 5, QStringLiteral("[sPeriodo]")).Centro());
  return r;
}

// Measures the page from the paper already set in r, so it has to run after BaseCliente. Both
// callers add it last, after the summary.
void PaginasCliente(TRelatorio& r) {
  const double l = r.LarguraPagina() - r.MargemEsquerda - r.MargemDireita;
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(EC::Rotulo(0, 1, l, 5, QStringLiteral("Página [PAGINA] de [PAGINAS]")).Direita());
}

// One column of a customer report; largura is the full step in mm to the next column, including
// the gap kept after right-aligned ones.
struct TColunaCliente {
  const char* campo;
  const char* titulo;
  double largura;
  TFormato formato;
};

// Heads and fields of a row of columns, from x 0.
void Colunas(TBandaRelatorio& cabecas, TBandaRelatorio& linha, const std::vector<TColunaCliente>& colunas,
             double y = 0, double pontos = 8) {
  // Running left edge: each column starts where the widths before it add up to, so changing one
  // width moves all the columns to its right.
  double x = 0;
  for (const TColunaCliente& c : colunas) {
    // Valor and Quantidade are right-aligned and give up 2 mm, so their digits don't touch the
    // next column's text.
    const bool direita = c.formato == TFormato::Valor || c.formato == TFormato::Quantidade;
    const double l = direita ? c.largura - 2 : c.largura;
    // y moves the heads alone; the fields stay at 0 because they go into a different band, with
    // its own origin.
    EC cabeca = EC::Rotulo(x, y, l, 5, QString::fromUtf8(c.titulo)).Negrito().Pontos(pontos).EncolheAte(6);
    EC campo = EC::CampoDe(x, 0, l, 5, QString::fromLatin1(c.campo), c.formato).Pontos(pontos).EncolheAte(6);
    if (direita) {
      cabeca.Direita();
      campo.Direita();
    }
    cabecas.Com(cabeca);
    linha.Com(campo);
    x += c.largura;
  }
}

// Makes a band outside the report, so it can be filled while others are being built and then moved
// into r.Bandas in printing order.
TBandaRelatorio NovaBanda(TTipoBanda tipo, double altura) {
  TBandaRelatorio b;
  b.Tipo = tipo;
  b.Altura = altura;
  return b;
}

}  // namespace

// One builder for the three layouts of the history. Somatoria prints a portrait line per customer,
// the others a landscape line per sale, and Detalhado adds the items below each sale. The itens
// data is used by Detalhado alone; the other layouts ignore it.
TRelatorio TRegrasHistoricoVendasCliente::Relatorio(std::shared_ptr<TDadosMemoria> vendas, TQuery& totais,
                                                    std::shared_ptr<TDadosMemoria> itens) const {
  const bool somatoria = filtros.relatorio == THistoricoVendas::Somatoria;
  const bool detalhado = filtros.relatorio == THistoricoVendas::Detalhado;
  TRelatorio r = BaseCliente(somatoria ? QStringLiteral("HISTÓRICO DE VENDAS - SOMATÓRIO")
                                       : QStringLiteral("HISTÓRICO DE VENDAS"),
                             !somatoria, std::move(vendas), filtros.inicio, filtros.fim);
  // The footer's totals are those of the totals query.
  totais.First();
  // The three figures are copied into variables under the names the summary's fields ask for, so a
  // key renamed here must be renamed there too.
  r.Variaveis.insert(QStringLiteral("total"), totais.FieldByName(QStringLiteral("total")).AsFloat());
  r.Variaveis.insert(QStringLiteral("total_desconto"), totais.FieldByName(QStringLiteral("total_desconto")).AsFloat());
  r.Variaveis.insert(QStringLiteral("total_acrescimo"),
                     totais.FieldByName(QStringLiteral("total_acrescimo")).AsFloat());

  TBandaRelatorio cabecas = NovaBanda(TTipoBanda::CabecalhoColunas, 7);
  TBandaRelatorio linha = NovaBanda(TTipoBanda::Mestre, 5);
  linha.Estica = true;
  double xTotal = 0;
  if (somatoria) {
    Colunas(cabecas, linha,
            {{"cliente", "Cliente", 70, TFormato::Texto}, {"telefone1", "Telefone 1", 28, TFormato::Texto},
             {"telefone2", "Telefone 2", 28, TFormato::Texto}, {"total_venda", "Total", 22, TFormato::Valor},
             {"acrescimo", "Acréscimo", 21, TFormato::Valor}, {"desconto", "Desconto", 21, TFormato::Valor}});
    // Left edge of the Total column: 70 + 28 + 28 = 126 mm. The summary places its totals from
    // this number, so it must follow the widths above.
    xTotal = 126;
  } else {
    Colunas(cabecas, linha,
            {{"numero", "Nro. Venda", 18, TFormato::Texto}, {"cliente", "Cliente", 52, TFormato::Texto},
             {"telefone1", "Telefone 1", 25, TFormato::Texto}, {"telefone2", "Telefone 2", 25, TFormato::Texto},
             {"usuario", "Usuário responsável", 35, TFormato::Texto}, {"tipo", "Tipo", 30, TFormato::Texto},
             {"data", "Data", 32, TFormato::DataHora}, {"total_venda", "Total", 20, TFormato::Valor},
             {"acrescimo", "Acréscimo", 20, TFormato::Valor}, {"desconto", "Desconto", 20, TFormato::Valor}});
    // The same edge in the wide layout: 18 + 52 + 25 + 25 + 35 + 30 + 32 = 217 mm.
    xTotal = 217;
  }
  r.Bandas.push_back(std::move(cabecas));
  if (detalhado) {
    // The lines of each sale under it, with their own heads above the first
    // (a sale without lines shows none).
    TBandaRelatorio cabecasItens = NovaBanda(TTipoBanda::Detalhe, 5);
    cabecasItens.Condicao = QStringLiteral("primeira_linha");
    // Built by hand and not through Colunas, because the items use a smaller type, lower boxes and
    // an indent.
    TBandaRelatorio detalhe = NovaBanda(TTipoBanda::Detalhe, 4.5);
    std::vector<TColunaCliente> colunas = {
        {"descricao", "Produto", 90, TFormato::Texto},  {"quantidade", "Qtde.", 20, TFormato::Quantidade},
        {"unitario", "V. Unit.", 22, TFormato::Valor},  {"desconto", "Desconto", 22, TFormato::Valor},
        {"acrescimo", "Acréscimo", 22, TFormato::Valor}, {"total", "Total", 22, TFormato::Valor}};
    // Items start 20 mm in, which sets them apart from the sale line; their widths add up to 198,
    // so they end at 218 mm.
    double x = 20;
    for (const TColunaCliente& c : colunas) {
      // Everything but text goes right, which for this list means the quantity and the money
      // columns.
      const bool direita = c.formato != TFormato::Texto;
      const double l = direita ? c.largura - 2 : c.largura;
      EC cabeca = EC::Rotulo(x, 0.5, l, 4.5, QString::fromUtf8(c.titulo)).Pontos(7).Negrito();
      EC campo = EC::CampoDe(x, 0, l, 4.5, QString::fromLatin1(c.campo), c.formato).Pontos(7).EncolheAte(5);
      if (direita) {
        cabeca.Direita();
        campo.Direita();
      }
      cabecasItens.Com(cabeca);
      detalhe.Com(campo);
      x += c.largura;
    }
    // The order matters: the sale line first, then the item heads, then the items.
    r.Bandas.push_back(std::move(linha));
    r.Bandas.push_back(std::move(cabecasItens));
    r.Bandas.push_back(std::move(detalhe));
    r.DadosDetalhe = std::move(itens);
    // Sales and items are matched on ven_001, so both data sets must carry that field.
    r.CampoMestre = QStringLiteral("ven_001");
    r.CampoDetalhe = QStringLiteral("ven_001");
  } else {
    r.Bandas.push_back(std::move(linha));
  }
  const double l = r.LarguraPagina() - r.MargemEsquerda - r.MargemDireita;
  // The totals sit under their own columns, whose widths differ by layout. Somatoria puts them at
  // 126, 148 (126 + 22) and 169 (126 + 43); the sale layouts at 217, 237 and 257. Each box is 2 mm
  // narrower than its column, as in Colunas, so the figures share one right edge with the rows.
  r.Banda(TTipoBanda::Sumario, 9)
      .Com(EC::Traco(0, 0.5, l))
      .Com(EC::Rotulo(0, 2, 40, 5, somatoria ? QStringLiteral("Clientes:") : QStringLiteral("Vendas:")).Negrito())
      .Com(EC::Contador(20, 2, 20, 5).Negrito())
      .Com(EC::Rotulo(xTotal - 40, 2, 38, 5, QStringLiteral("TOTAL")).Negrito().Direita())
      .Com(EC::CampoDe(xTotal, 2, (somatoria ? 22 : 20) - 2, 5, QStringLiteral("total"), TFormato::Valor)
               .Negrito().Direita())
      .Com(EC::CampoDe(xTotal + (somatoria ? 22 : 20), 2, (somatoria ? 21 : 20) - 2, 5,
                       QStringLiteral("total_acrescimo"), TFormato::Valor)
               .Negrito().Direita())
      .Com(EC::CampoDe(xTotal + (somatoria ? 43 : 40), 2, (somatoria ? 21 : 20) - 2, 5,
                       QStringLiteral("total_desconto"), TFormato::Valor)
               .Negrito().Direita());
  PaginasCliente(r);
  return r;
}

// Movements grouped by customer, with name, balance and credit limit in the group's header. Those
// values are fields of the movement data itself, so the rows have to bring them along.
TRelatorio RelatorioMovimentoContaCliente(std::shared_ptr<TDadosMemoria> movimentos, QDate inicio, QDate fim) {
  TRelatorio r = BaseCliente(QStringLiteral("RELATÓRIO DE MOVIMENTO CONTA DO CLIENTE"), false, std::move(movimentos),
                             inicio, fim);
  TBandaRelatorio cabecas = NovaBanda(TTipoBanda::CabecalhoGrupo, 14);
  cabecas.Grupo = QStringLiteral("id_cliente");
  cabecas.Com(EC::Rotulo(0, 1, 18, 5, QStringLiteral("CLIENTE:")).Negrito())
      .Com(EC::CampoDe(18, 1, 80, 5, QStringLiteral("cliente"), TFormato::Texto).Negrito())
      .Com(EC::Rotulo(98, 1, 25, 5, QStringLiteral("SALDO ATUAL")).Negrito())
      .Com(EC::CampoDe(123, 1, 20, 5, QStringLiteral("saldo_atual"), TFormato::Valor).Direita())
      .Com(EC::Rotulo(146, 1, 26, 5, QStringLiteral("LIMITE CRÉDITO")).Negrito())
      .Com(EC::CampoDe(170, 1, 20, 5, QStringLiteral("limite_credito"), TFormato::Valor).Direita());
  TBandaRelatorio linha = NovaBanda(TTipoBanda::Mestre, 5);
  linha.Estica = true;
  // A scratch band that never enters the report: Colunas needs somewhere to put the heads, and
  // they are then copied into the group header.
  TBandaRelatorio heads = NovaBanda(TTipoBanda::Mestre, 0);
  Colunas(heads, linha,
          {{"data", "DATA", 35, TFormato::DataHora}, {"tipo", "TIPO", 20, TFormato::Texto},
           {"valor", "VALOR", 25, TFormato::Valor}, {"observacao", "OBSERVAÇÃO", 75, TFormato::Texto},
           {"usuario", "USUÁRIO", 35, TFormato::Texto}});
  // Each head is taken by value, so it can be moved to Y 8, below the customer line that ends at 6
  // mm. It then ends at 13, inside the header's 14 mm; a taller head needs a taller band.
  for (TElementoRelatorio e : heads.Elementos) {
    e.Y = 8;
    cabecas.Com(e);
  }
  r.Bandas.push_back(std::move(cabecas));
  r.Bandas.push_back(std::move(linha));
  // The sums read the fields credito and debito, not the printed valor, so the data must supply
  // both beside it. The rule's 190 mm is the width of the five columns: 35 + 20 + 25 + 75 + 35.
  r.Banda(TTipoBanda::Sumario, 9)
      .Com(EC::Traco(0, 0.5, 190))
      .Com(EC::Rotulo(0, 2, 30, 5, QStringLiteral("Movimentos:")).Negrito())
      .Com(EC::Contador(25, 2, 15, 5).Negrito())
      .Com(EC::Rotulo(60, 2, 25, 5, QStringLiteral("Créditos:")).Negrito().Direita())
      .Com(EC::SomaDe(85, 2, 25, 5, QStringLiteral("credito")).Negrito().Direita())
      .Com(EC::Rotulo(115, 2, 25, 5, QStringLiteral("Débitos:")).Negrito().Direita())
      .Com(EC::SomaDe(140, 2, 25, 5, QStringLiteral("debito")).Negrito().Direita());
  PaginasCliente(r);
  return r;
}

// Uses the plain table layout, in portrait since paisagem stays false. No column is summed, so the
// summary shows just the number of customers.
TRelatorio RelatorioAniversariantes(std::shared_ptr<TDadosMemoria> clientes, int mes) {
  TModeloTabela m;
  m.titulo = QStringLiteral("RELATÓRIO DE ANIVERSARIANTES");
  // mes counts from 1 and the list from 0: month 3 reads index 2. The month's name takes the place
  // of the period under the title.
  m.periodo = NomesMeses().value(mes - 1);
  // Columns without a format keep Automatico and stay left-aligned. The widths add up to 190 mm,
  // so widening one means narrowing another.
  m.colunas = {{"cli_001", "Cód.", 12, TFormato::Texto},         {"cli_002", "Cliente", 50},
               {"cli_012", "Telefone 1", 25},                    {"celular1", "Celular", 25},
               {"email", "Email", 40},                           {"ultima_compra", "Últ. Compra ", 20, TFormato::Data},
               {"data_nascimento", "Dt. Nasc.", 18, TFormato::Data}};
  return RelatorioTabela(m, std::move(clientes));
}
