/*
 * Holds the shared pieces of a receipt on an 80 mm roll: page set-up, item tables, item bands and
 * total rows. The functions work on the caller's TRelatorio and meet through field names:
 * LinhasCupomRolo fills the columns that BandasLinhasRolo and RodapeFracionadoRolo print. Bands
 * are appended in call order, so the caller's sequence shapes the receipt.
 */
#include "uRelatorioRolo.h"

#include <memory>

#include "Relatorio.h"
#include "uCupomPOS.h"
#include "uRelatorioBR.h"

// The margins take 8 of the 80 mm and leave 72, the sum of the item columns 34 + 13 + 11 + 14. A
// changed margin means changed columns.
void PreparaRolo80(TRelatorio& r) {
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = 5;
  r.MargemDireita = 3;
  r.MargemSuperior = r.MargemInferior = 10;
  r.Formatador = &FormatadorRelatorioBR();
}

TBandaRelatorio& EsticaRolo(TBandaRelatorio& b) {
  b.Estica = true;
  return b;
}

// One counter numbers both lists, so "linha" stays unique and ties the extras to their item. Two
// plain items followed by two halves of fractional item 1 get linha 1 to 4 and grupo 0, 0, 1, 1.
// The callback formats plain quantities only; a fraction's quantity is taken as it comes.
void LinhasCupomRolo(TRelatorio& r, const TDadosCupomPOS& d, QString (*quantidade)(double)) {
  auto linhas = std::make_shared<TDadosMemoria>(
      QStringList{"linha", "grupo", "fracionado", "descricao", "valor", "qtde", "total"});
  auto detalhes = std::make_shared<TDadosMemoria>(QStringList{"linha", "texto"});
  int n = 0;
  for (const TCupomItem& i : d.dsVendaItem) {
    linhas->Adiciona({++n, 0, false, i.descricao_item, i.vlrvenda, quantidade(i.qtdevenda), i.valor_total});
    for (const QString& t : i.opcionais) detalhes->Adiciona({n, t});
  }
  for (const TCupomItemFracionado& i : d.dsVendaItemFracionadoRep) {
    linhas->Adiciona({++n, i.item_fracionado, true, i.descricao_item, i.vlrvenda, i.qtd_fracao, i.valor_total});
    for (const QString& t : i.opcionais) detalhes->Adiciona({n, t});
  }
  r.Dados = linhas;
  r.DadosDetalhe = detalhes;
  r.CampoMestre = r.CampoDetalhe = QStringLiteral("linha");
}

void BandasLinhasRolo(TRelatorio& r, const QString& descricao) {
  using E = TElementoRelatorio;
  const double W = kLarguraRolo80;
  r.Banda(TTipoBanda::CabecalhoColunas, 7)
      .Com(E::Traco(0, 0.5, W))
      .Com(E::Rotulo(0, 1, 34, 4.5, descricao).Negrito())
      .Com(E::Rotulo(34, 1, 13, 4.5, "Valor").Negrito().Direita())
      .Com(E::Rotulo(47, 1, 11, 4.5, "Qtde.").Negrito().Direita())
      .Com(E::Rotulo(58, 1, 14, 4.5, "Total").Negrito().Direita())
      .Com(E::Traco(0, 6, W));
  // Plain lines form a group as well, with grupo 0, and the condition keeps this heading off them.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("grupo"), 5)
      .Com(E::Rotulo(0, 0.5, W, 4, "- - - - - - - - - - - - - - Item Fracionado - - - - - - - - - - - - - -")
               .Centro()
               .Pontos(6.5))
      .Condicao = QStringLiteral("fracionado");
  EsticaRolo(r.Banda(TTipoBanda::Mestre, 4.5))
      .Com(E::CampoDe(0, 0, 34, 4.5, "descricao", TFormato::Texto).Esticando())
      .Com(E::CampoDe(34, 0, 13, 4.5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(47, 0, 11, 4.5, "qtde", TFormato::Texto).Direita())
      .Com(E::CampoDe(58, 0, 14, 4.5, "total", TFormato::Valor).Direita());
  EsticaRolo(r.Banda(TTipoBanda::Detalhe, 4))
      .Com(E::CampoDe(3, 0, W - 3, 4, "texto", TFormato::Texto).Pontos(7).Esticando());
}

// Closes what the group heading in BandasLinhasRolo opened; both need the same field and
// condition, or the dashed lines would not pair up.
void RodapeFracionadoRolo(TRelatorio& r) {
  r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("grupo"), 4)
      .Com(TElementoRelatorio::Rotulo(0, 0, kLarguraRolo80, 4,
                                      "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -")
               .Centro()
               .Pontos(6.5))
      .Condicao = QStringLiteral("fracionado");
}

// The field is named, not passed as a value, so the caller must have put it in Variaveis. The
// label may itself hold a bracketed variable.
void LinhaTotalRolo(TRelatorio& r, const QString& rotulo, const QString& campo, TFormato formato, bool negrito) {
  using E = TElementoRelatorio;
  r.Banda(TTipoBanda::Sumario, 4.5)
      .Com(E::Rotulo(0, 0, 50, 4.5, rotulo).Negrito(negrito))
      .Com(E::CampoDe(50, 0, kLarguraRolo80 - 50, 4.5, campo, formato).Direita().Negrito(negrito));
}

// Stores name and value under keys derived from `chave`, which must be new for each row, since a
// repeated key would make earlier rows show the later value. The name goes in as a field because
// brackets in a label stand for variables.
void LinhaValorRolo(TRelatorio& r, const QString& chave, const QString& nome, double valor) {
  using E = TElementoRelatorio;
  r.Variaveis.insert(chave + QStringLiteral("_nome"), nome);
  r.Variaveis.insert(chave, valor);
  r.Banda(TTipoBanda::Sumario, 4.5)
      .Com(E::CampoDe(0, 0, 50, 4.5, chave + QStringLiteral("_nome"), TFormato::Texto))
      .Com(E::CampoDe(50, 0, kLarguraRolo80 - 50, 4.5, chave, TFormato::Valor).Direita());
}
