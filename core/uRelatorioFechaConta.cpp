/*
 * Lays out the pre-bill as a report for an 80 mm roll. Sale lines and their extras become two
 * in-memory tables joined by a running line number, single values become report variables, and the
 * bands that print both are then described from top to bottom. Amounts arrive already calculated;
 * only their format and place are decided here. The function prints nothing and leaves the printer
 * queue for its caller to set.
 */
#include "uRelatorioFechaConta.h"

#include <memory>

#include "Relatorio.h"
#include "uCupomPOS.h"
#include "uFormatoBR.h"
#include "uRelatorioBR.h"

namespace {

constexpr double kLarguraConta = 72;  // 80 mm roll less 5 mm left and 3 mm right

// Joins street, number and district, writing a separator only when something stands before it:
// "Rua A", "10" and "Centro" give "Rua A, 10 - Centro", and without the street "10 - Centro".
QString EnderecoConta(const TCupomEmpresa& e) {
  QString s = e.cep_004.trimmed();
  if (!e.emp_007.trimmed().isEmpty()) s += (s.isEmpty() ? QString() : QStringLiteral(", ")) + e.emp_007.trimmed();
  if (!e.cep_003.trimmed().isEmpty()) s += (s.isEmpty() ? QString() : QStringLiteral(" - ")) + e.cep_003.trimmed();
  return s;
}

}  // namespace

TRelatorio RelatorioFechaConta(const TDadosCupomPOS& d, const TCupomEmpresa& emp, const QString& cliente,
                               const QString& sMensagemTxServico, const QString& sMensagemCouvert) {
  using E = TElementoRelatorio;
  const TCupomVenda& v = d.dsVenda;
  // Rows are added by position, so the values given to Adiciona must keep this column order.
  auto linhas = std::make_shared<TDadosMemoria>(
      QStringList{"linha", "grupo", "fracionado", "descricao", "valor", "qtde", "total"});
  auto opcionais = std::make_shared<TDadosMemoria>(QStringList{"linha", "texto"});
  // One counter runs through both loops. If it restarted for the divided items, their extras would
  // be joined to whole items with the same number.
  int n = 0;
  for (const TCupomItem& i : d.dsVendaItem) {
    // Group 0 with `fracionado` false marks a whole item. The quantity is stored as text because
    // the divided items share the column and show fractions such as "1/2". The increment happens
    // here, so the extras below carry this line's number.
    linhas->Adiciona({++n, 0, false, i.descricao_item, i.vlrvenda, FormatoBR().FormataNumero(i.qtdevenda, 3, true),
                      i.valor_total});
    for (const QString& o : i.opcionais) opcionais->Adiciona({n, o});
  }
  // These rows follow the whole items, in the group order the caller supplies, so the parts of one
  // item stay together under a single heading.
  for (const TCupomItemFracionado& i : d.dsVendaItemFracionadoRep) {
    linhas->Adiciona({++n, i.item_fracionado, true, i.descricao_item, i.vlrvenda, i.qtd_fracao, i.valor_total});
    for (const QString& o : i.opcionais) opcionais->Adiciona({n, o});
  }

  TRelatorio r;
  r.Nome = QStringLiteral("Pré-fechamento ") + v.descricao_mesa;
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = 5;
  r.MargemDireita = 3;
  r.MargemSuperior = r.MargemInferior = 10;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = linhas;
  r.DadosDetalhe = opcionais;
  // Both tables name the join column alike; it ties each extra to its sale line.
  r.CampoMestre = r.CampoDetalhe = QStringLiteral("linha");

  // Labels refer to these keys in square brackets, while CampoDe takes the bare name. A renamed
  // key must therefore be changed in the bands below as well.
  r.Variaveis = {{QStringLiteral("emp_003"), emp.emp_003},
                 {QStringLiteral("endereco"), EnderecoConta(emp)},
                 {QStringLiteral("emp_013"), emp.emp_013},
                 {QStringLiteral("mesa"), v.descricao_mesa},
                 {QStringLiteral("obs_mesa"), cliente},
                 {QStringLiteral("data_abertura"), v.data_abertura},
                 {QStringLiteral("data_atual"), v.data_atual},
                 {QStringLiteral("valor_venda"), v.total_itens},
                 {QStringLiteral("valor_desconto"), v.valor_desconto_itens},
                 {QStringLiteral("valor_tx"), v.valor_tx},
                 {QStringLiteral("total_couvert"), v.total_couvert},
                 {QStringLiteral("valor_total_venda"), v.valor_total_venda},
                 {QStringLiteral("nro_pessoas"), v.nro_pessoas},
                 {QStringLiteral("valor_pessoa"), v.valor_pessoa},
                 {QStringLiteral("sMensagemTxServico"), sMensagemTxServico},
                 {QStringLiteral("tem_mensagem_tx"), !sMensagemTxServico.trimmed().isEmpty()},
                 {QStringLiteral("sMensagemCouvert"), sMensagemCouvert}};

  const double W = kLarguraConta;
  // Returns the same band by reference, so that the elements chained after it are added to that
  // band and not to a copy.
  auto estica = [](TBandaRelatorio& b) -> TBandaRelatorio& {
    b.Estica = true;
    return b;
  };
  r.Banda(TTipoBanda::Titulo, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "*** CUPOM PARA SIMPLES CONFERENCIA ***").Centro().Negrito())
      .Com(E::Rotulo(0, 4.5, W, 4.5, "*** NAO É DOCUMENTO FISCAL ***").Centro().Negrito());
  estica(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 1, W, 4, "[emp_003]").Centro().Negrito().Esticando());
  estica(r.Banda(TTipoBanda::Titulo, 4)).Com(E::Rotulo(0, 0, W, 4, "[endereco]").Centro().Esticando());
  r.Banda(TTipoBanda::Titulo, 5).Com(E::Rotulo(0, 0, W, 4, "Fone.: [emp_013]").Centro());
  estica(r.Banda(TTipoBanda::Titulo, 6)).Com(E::Rotulo(0, 1, W, 5, "[mesa]").Negrito().Pontos(10).Esticando());
  // Three rows of 4.5 mm fill the 13.5 mm; captions take 20 mm and the dates the remaining 52.
  r.Banda(TTipoBanda::Titulo, 13.5)
      .Com(E::Rotulo(0, 0, W, 4.5, "Cliente: [obs_mesa]"))
      .Com(E::Rotulo(0, 4.5, 20, 4.5, "Abertura:"))
      .Com(E::CampoDe(20, 4.5, W - 20, 4.5, "data_abertura", TFormato::DataHora))
      .Com(E::Rotulo(0, 9, 20, 4.5, "Fechamento:"))
      .Com(E::CampoDe(20, 9, W - 20, 4.5, "data_atual", TFormato::DataHora));

  // The column widths 34, 13, 11 and 14 add up to the 72 mm of the paper width. The master band
  // repeats the same positions, so both have to be changed together.
  r.Banda(TTipoBanda::CabecalhoColunas, 7)
      .Com(E::Traco(0, 0.5, W))
      .Com(E::Rotulo(0, 1, 34, 4.5, "Descrição dos produtos").Negrito())
      .Com(E::Rotulo(34, 1, 13, 4.5, "Valor").Negrito().Direita())
      .Com(E::Rotulo(47, 1, 11, 4.5, "Qtde.").Negrito().Direita())
      .Com(E::Rotulo(58, 1, 14, 4.5, "Total").Negrito().Direita())
      .Com(E::Traco(0, 6, W));
  // The condition keeps this heading away from the whole items, which form group 0 and would
  // otherwise get one too.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("grupo"), 5)
      .Com(E::Rotulo(0, 0.5, W, 4, "- - - - - - - - - - - - - - Item Fracionado - - - - - - - - - - - - - -")
               .Centro()
               .Pontos(6.5))
      .Condicao = QStringLiteral("fracionado");
  estica(r.Banda(TTipoBanda::Mestre, 4.5))
      .Com(E::CampoDe(0, 0, 34, 4.5, "descricao", TFormato::Texto).Esticando())
      .Com(E::CampoDe(34, 0, 13, 4.5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(47, 0, 11, 4.5, "qtde", TFormato::Texto).Direita())
      .Com(E::CampoDe(58, 0, 14, 4.5, "total", TFormato::Valor).Direita());
  // Extras are indented by 3 mm, and the width is reduced by as much so that the text ends at the
  // right margin.
  estica(r.Banda(TTipoBanda::Detalhe, 4)).Com(E::CampoDe(3, 0, W - 3, 4, "texto", TFormato::Texto).Pontos(7).Esticando());
  // Closes the group under the same condition as its heading, so the two lines appear in pairs.
  r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("grupo"), 4)
      .Com(E::Rotulo(0, 0, W, 4, "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -").Centro().Pontos(6.5))
      .Condicao = QStringLiteral("fracionado");

  struct Total {
    QString rotulo, campo;
    TFormato formato;
    bool negrito;
  };
  // The order of these rows is the order on paper. The couvert label is a variable in brackets
  // because its wording comes from the caller; the final total is the only bold row.
  const Total totais[] = {
      {QStringLiteral("Sub Total:"), QStringLiteral("valor_venda"), TFormato::Valor, false},
      {QStringLiteral("Desconto nos itens (-):"), QStringLiteral("valor_desconto"), TFormato::Valor, false},
      {QStringLiteral("Taxa de Serviço (+):"), QStringLiteral("valor_tx"), TFormato::Valor, false},
      {QStringLiteral("[sMensagemCouvert]"), QStringLiteral("total_couvert"), TFormato::Valor, false},
      {QStringLiteral("Total:"), QStringLiteral("valor_total_venda"), TFormato::Valor, true},
      {QStringLiteral("Qtde. de Pessoas:"), QStringLiteral("nro_pessoas"), TFormato::Inteiro, false},
      {QStringLiteral("Total por pessoa:"), QStringLiteral("valor_pessoa"), TFormato::Valor, false},
  };
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  for (const Total& t : totais)
    r.Banda(TTipoBanda::Sumario, 4.5)
        .Com(E::Rotulo(0, 0, 50, 4.5, t.rotulo).Negrito(t.negrito))
        .Com(E::CampoDe(50, 0, W - 50, 4.5, t.campo, t.formato).Direita().Negrito(t.negrito));

  // The advance payments and what is still to pay, one row each, as the caller
  // listed them.
  r.Banda(TTipoBanda::Sumario, 2).Com(E::Traco(0, 1, W));
  // Values are looked up by name, so each payment needs its own key. The band count grows with
  // each call: with 20 bands present the key is "pagamento_20", the next one "pagamento_21". Two
  // payments of the same form therefore do not overwrite each other. The key must be taken before
  // the new band is added.
  auto pagamento = [&](const QString& nome, double valor) {
    const QString chave = QStringLiteral("pagamento_%1").arg(r.Bandas.size());
    r.Variaveis.insert(chave, valor);
    r.Variaveis.insert(chave + QStringLiteral("_nome"), nome);
    r.Banda(TTipoBanda::Sumario, 4.5)
        .Com(E::CampoDe(0, 0, 50, 4.5, chave + QStringLiteral("_nome"), TFormato::Texto))
        .Com(E::CampoDe(50, 0, W - 50, 4.5, chave, TFormato::Valor).Direita());
  };
  for (const TCupomParcela& p : d.dsParcelasPagamentos) pagamento(p.desc_formapag, p.valor);

  // The condition drops the whole band when the message is blank, so no empty space is left at the
  // end of the paper.
  estica(r.Banda(TTipoBanda::Sumario, 6))
      .Com(E::Rotulo(0, 2, W, 4, "[sMensagemTxServico]").Centro().Esticando())
      .Condicao = QStringLiteral("tem_mensagem_tx");
  return r;
}
