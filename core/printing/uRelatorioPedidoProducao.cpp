/*
 * Turns a production order into a report and sends it to a printer queue. The order's lines are
 * flattened into a master table, and their ingredients and notes into a detail table tied to it by
 * "item"; flags in both tables decide which bands a row prints through. The sale's heading data
 * comes from the first line and travels as report variables. Printing lays the report out once and
 * reuses the pages for the copies.
 */
#include "uRelatorioPedidoProducao.h"

#include <algorithm>
#include <memory>

#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "uFormatoBR.h"
#include "uRelatorioBR.h"

namespace {

constexpr double kLarguraPedido = 74;  // 80 mm roll less 3 mm each side
// Where the quantity column ends and the product begins, in millimetres; 74 - 12 leaves 62 for the
// product name.
constexpr double kColunaDescricao = 12;

// Removes one pair of enclosing single quotes, so '10:30' in quotes becomes 10:30. Text quoted at
// one end only stays as it is, and the size test keeps a lone quote from counting as both ends.
QString SemAspas(const QString& s) {
  if (s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\'')) return s.mid(1, s.size() - 2);
  return s;
}

}  // namespace

TRelatorio RelatorioPedidoProducao(const TPedidoProducao& p, const QString& sDataHora) {
  using E = TElementoRelatorio;
  auto linhas = std::make_shared<TDadosMemoria>(
      QStringList{"item", "item_fracionado", "fracionado", "quantidade", "produto"});
  auto detalhes =
      std::make_shared<TDadosMemoria>(QStringList{"item", "titulo", "ingrediente", "nota", "qtde", "texto"});
  // "item" is the sole link from a detail row to its line, so it has to differ between lines. A
  // detail row sets exactly one of titulo, ingrediente and nota, and insertion order is print
  // order: two ingredients and one note give four rows, the heading first. Without a composition
  // no heading row is added.
  for (const TLinhaPedidoProducao& l : p.linhas) {
    linhas->Adiciona({l.item, l.item_fracionado, l.item_fracionado > 0, l.quantidade, l.produto});
    if (!l.composicao.empty()) {
      detalhes->Adiciona({l.item, true, false, false, QString(), QStringLiteral("INGREDIENTES")});
      for (const TComposicaoProducao& c : l.composicao)
        detalhes->Adiciona({l.item, false, true, false, FormatoBR().FormataNumero(c.quantidade, 3, false),
                            c.unidade + QStringLiteral(" ") + c.descricao});
    }
    for (const QString& obs : l.observacoes) detalhes->Adiciona({l.item, false, false, true, QString(), obs});
  }

  // An order without lines takes its heading from this default line instead of calling front() on
  // an empty list. It must stay a named local, because l0 may refer to it until the variables are
  // filled.
  const TLinhaPedidoProducao vazia;
  const TLinhaPedidoProducao& l0 = p.linhas.empty() ? vazia : p.linhas.front();
  TRelatorio r;
  r.Nome = QStringLiteral("Pedido ") + l0.nro_venda;
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = r.MargemDireita = 3;
  r.MargemSuperior = r.MargemInferior = 5;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = linhas;
  r.DadosDetalhe = detalhes;
  r.CampoMestre = r.CampoDetalhe = QStringLiteral("item");
  r.Variaveis = {{QStringLiteral("mesa_delivery"), l0.mesa_delivery},
                 {QStringLiteral("nome_mesa"), l0.nome_mesa},
                 {QStringLiteral("tem_nome_mesa"), !l0.nome_mesa.trimmed().isEmpty()},
                 {QStringLiteral("nro_venda"), l0.nro_venda},
                 {QStringLiteral("sDataHora"), SemAspas(sDataHora)},
                 {QStringLiteral("garcom"), l0.garcom},
                 {QStringLiteral("tem_garcom"), !l0.garcom.isEmpty()},
                 {QStringLiteral("cli_002"), p.cli_002},
                 {QStringLiteral("tem_cliente"), p.tem_cliente}};

  const double W = kLarguraPedido, D = kColunaDescricao;
  // Marks the band as stretchable, to go with the Esticando elements inside it, and hands back the
  // same band so that the chain can continue.
  auto estica = [](TBandaRelatorio& b) -> TBandaRelatorio& {
    b.Estica = true;
    return b;
  };
  estica(r.Banda(TTipoBanda::Titulo, 6)).Com(E::Rotulo(0, 0, W, 6, "[mesa_delivery]").Negrito().Pontos(11).Esticando());
  estica(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 0, W, 5, "[nome_mesa]").Negrito().Pontos(10).Esticando())
      .Condicao = QStringLiteral("tem_nome_mesa");
  r.Banda(TTipoBanda::Titulo, 10)
      .Com(E::Rotulo(0, 0, W, 5, "PEDIDO: [nro_venda]").Negrito().Pontos(9))
      .Com(E::Rotulo(0, 5, W, 5, "EMISSÃO: [sDataHora]"));
  estica(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 0, W, 5, "[garcom]").Esticando()).Condicao =
      QStringLiteral("tem_garcom");
  estica(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 0, W, 5, "CLIENTE: [cli_002]").Esticando()).Condicao =
      QStringLiteral("tem_cliente");

  r.Banda(TTipoBanda::CabecalhoColunas, 8)
      .Com(E::Traco(0, 1, W))
      .Com(E::Rotulo(0, 1.5, D, 5, "QTDE").Negrito())
      .Com(E::Rotulo(D, 1.5, W - D, 5, "DESCRIÇÃO").Negrito())
      .Com(E::Traco(0, 7, W));
  // Grouping follows changes of item_fracionado from one line to the next, so the parts of one
  // item must be adjacent in the order. With values 0, 3, 3, 0 the heading comes once, before the
  // first 3; the zero groups are silenced by the condition. The group footer below uses the same
  // field and condition.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("item_fracionado"), 6)
      .Com(E::Rotulo(0, 0.5, W, 5, "ITEM FRACIONADO").Negrito().Centro())
      .Condicao = QStringLiteral("fracionado");
  estica(r.Banda(TTipoBanda::Mestre, 5.5))
      .Com(E::CampoDe(0, 0.5, D, 5, "quantidade", TFormato::Texto).Negrito().Pontos(9))
      .Com(E::CampoDe(D, 0.5, W - D, 5, "produto", TFormato::Texto).Negrito().Pontos(9).Esticando());
  // This band and the next two share the detail table, and their conditions pick the one that
  // suits the row's flag. A new kind of detail needs its own flag and band.
  r.Banda(TTipoBanda::Detalhe, 4.5).Com(E::CampoDe(D, 0, W - D, 4.5, "texto", TFormato::Texto).Negrito()).Condicao =
      QStringLiteral("titulo");
  // The quantity runs from 12 to 26 mm and the text starts at 28, leaving a 2 mm gap. The quantity
  // was already formatted as text when the row was added.
  estica(r.Banda(TTipoBanda::Detalhe, 4.5))
      .Com(E::CampoDe(D, 0, 14, 4.5, "qtde", TFormato::Texto).Direita())
      .Com(E::CampoDe(D + 16, 0, W - D - 16, 4.5, "texto", TFormato::Texto).Esticando())
      .Condicao = QStringLiteral("ingrediente");
  estica(r.Banda(TTipoBanda::Detalhe, 4.5))
      .Com(E::CampoDe(D + 2, 0, W - D - 2, 4.5, "texto", TFormato::Texto).Negrito().Esticando())
      .Condicao = QStringLiteral("nota");
  r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("item_fracionado"), 2).Com(E::Traco(0, 1, W)).Condicao =
      QStringLiteral("fracionado");
  r.Banda(TTipoBanda::Sumario, 3).Com(E::Traco(0, 1.5, W));
  return r;
}

// A count of zero or less still prints one ticket. An exception from a copy leaves the loop at
// once, so copies sent before it stay with the queue and a retry by the caller would print them
// again.
void ImprimeRelatorioPedidoProducao(const TPedidoProducao& pedido, const QString& impressora,
                                    const QString& sDataHora, int copias) {
  const TRelatorio r = RelatorioPedidoProducao(pedido, sDataHora);
  const std::vector<TPaginaRelatorio> paginas = PreparaRelatorio(r);
  // One job per copy: a kitchen printer's driver may ignore a job's copy count.
  for (int i = 0; i < std::max(copias, 1); ++i) ImprimePaginas(paginas, impressora, 1, r.Nome);
}
