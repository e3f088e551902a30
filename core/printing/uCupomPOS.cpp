/*
 * Lays out a sale receipt as tagged text for 42 or 48 columns and sends it to a receipt printer or
 * to a preview. ImprimeCupomPOS takes the width from the printer's profile, reads the company, has
 * MontaCupomPOS build the text and then hands it over. MontaCupomPOS works from its arguments
 * alone and recalculates no amount, so the caller must supply totals that agree. The small helpers
 * keep the columns: a field is padded or cut first and has its tag characters neutralised
 * afterwards. The preview function is the one piece of shared state and must be registered before
 * a preview is requested.
 */
#include "uCupomPOS.h"

#include <QFileInfo>
#include <utility>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uSessao.h"
#include "uVersaoArquivo.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"

namespace {

const QString kCupCRLF = QStringLiteral("\r\n");
// Carries its own line break, so the code that appends it adds none.
const QString kCupLinha = QStringLiteral("</linha_simples>\r\n");
const QString kCupCabecalho = QStringLiteral(
    "</ce><n>*** CUPOM PARA SIMPLES CONFERENCIA ***\r\n</ce>*** NAO É DOCUMENTO FISCAL *** </n>\r\n");

// A data field made safe to stand in tag text.
QString CupSeguro(const QString& s) { return QString::fromStdString(TextoSeguroParaTags(s.toStdString())); }
// "left n" and "right n" of a data field: padded or cut first, made safe after, so
// the printed width is the padded one.
QString CupPad(const QString& s, int n) { return AlinhaTexto(s, QStringLiteral("E"), n, QStringLiteral(" ")); }
QString CupEsq(const QString& s, int n) { return CupSeguro(CupPad(s, n)); }
// Unlike CupEsq, this does not pass through CupSeguro. It is meant for numbers and fixed text made
// here, or for parts of a line that is neutralised as a whole afterwards; free text from a data
// field needs CupSeguro as well.
QString CupDir(const QString& s, int n) { return AlinhaTexto(s, QStringLiteral("D"), n, QStringLiteral(" ")); }
// Dots fill the gap between a label and its amount. The label can be a configured message, so it
// goes through CupSeguro, while the right-aligned version below receives only formatted amounts.
QString CupPontosEsq(const QString& s, int n) { return CupSeguro(AlinhaTexto(s, QStringLiteral("E"), n, QStringLiteral("."))); }
QString CupPontosDir(const QString& s, int n) { return AlinhaTexto(s, QStringLiteral("D"), n, QStringLiteral(".")); }
QString CupValor(double v) { return FormatoBR().FormataNumero(v, 2, false); }
QString CupQtde(double v) { return FormatoBR().FormataNumero(v, 3, false); }
// A date that was never filled gives an empty text, so the label prints alone.
QString CupDataHora(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(); }
// A number as a data set field gives it as text: no trailing zeros.
QString CupNumero(double v) {
  // Four decimals guarantee a comma before the zeros removed next, so the loop cannot eat into the
  // whole part: 10 becomes 10,0000, then 10, with its comma, then 10.
  QString s = FormatoBR().FormataNumero(v, 4, false);
  while (s.endsWith(u'0')) s.chop(1);
  // Only a whole number still ends in the comma here; 2.5 has already stopped at 2,5.
  if (s.endsWith(u',')) s.chop(1);
  return s;
}

// An item line: the description in pieces, behind the prefix and before the
// suffix, laid out first and made safe as a whole.
QString CupLinhaItem(int variacao, int pedaco, const QString& descricao, double vlrvenda, const QString& qtde,
                     double total) {
  // Price, quantity and total take 9, 7 and 9 columns. With a description piece of 23 that makes
  // 48, and with 17 it makes 42, so changing one width means changing the others and the column
  // headings.
  if (variacao == 1)
    return CupSeguro(QuebraTextoColunas(descricao, pedaco, QString(),
                                        CupDir(CupValor(vlrvenda), 9) + CupDir(qtde, 7) + CupDir(CupValor(total), 9)));
  // The same widths in another order: 7 for the quantity, the description piece, then 9 and 9. The
  // quantity is only padded here because the finished line goes through CupSeguro as a whole.
  return CupSeguro(QuebraTextoColunas(descricao, pedaco, CupPad(qtde, 7),
                                      CupDir(CupValor(vlrvenda), 9) + CupDir(CupValor(total), 9)));
}

QString CupOpcionais(const QStringList& opcionais, int pedaco) {
  // Each extra gets its own indented bold line. The bold tags are added outside CupSeguro so that
  // they still work as tags, and an empty list adds nothing, not even a blank line.
  QString r;
  for (const QString& o : opcionais)
    r += QStringLiteral("<n>") + CupSeguro(QuebraTextoColunas(o, pedaco, QStringLiteral("    "), QString())) +
         QStringLiteral("</n>") + kCupCRLF;
  return r;
}

TVisualizaTextoPOS& CupVisualizador() {
  // A static inside the function exists from its first use, so a viewer can be registered during
  // start-up whatever the order in which globals are created. It starts empty, which
  // ImprimeCupomPOS treats as no preview available.
  static TVisualizaTextoPOS v;
  return v;
}

}  // namespace

TVisualizaTextoPOS DefineVisualizacaoTextoPOS(TVisualizaTextoPOS visualizador) {
  // Installs the new viewer and returns the previous one, so a caller can put the old one back
  // later.
  return std::exchange(CupVisualizador(), std::move(visualizador));
}

QString MontaCupomPOS(const TDadosCupomPOS& dados, const TOpcoesCupomPOS& op, const TCupomEmpresa& emp,
                      const TCupomSistema& sis, int W) {
  // The column sums below exist only for these two widths. Another width gives an empty text,
  // which is why ImprimeCupomPOS checks the width before calling.
  if (W != 48 && W != 42) return {};
  const bool w48 = W == 48;
  const TCupomVenda& v = dados.dsVenda;
  const QString tipo = v.tipo_venda.toUpper();
  // Tables and tabs share one layout, so this flag covers both M and C from here on.
  const bool mesa = tipo == u"M" || tipo == u"C";
  const bool delivery = tipo == u"D";
  const bool suprime = op.suprimir_cabecalho_rodape_cupom;
  const QString usuario = CupSeguro(sis.usuario);

  // 1. Header.
  QString t = QStringLiteral("</zera>\r\n") + kCupCabecalho;

  // 2. Company.
  if (!suprime) {
    t += QStringLiteral("</ae>") + (w48 ? CupSeguro(emp.emp_003) : CupEsq(emp.emp_003, 42)) + kCupCRLF;
    // The two fields fill the line exactly: 40 plus 8 at 48 columns, 34 plus 8 at 42.
    t += CupEsq(emp.cep_004, w48 ? 40 : 34) + CupEsq(emp.emp_007, 8) + kCupCRLF;
    t += CupEsq(emp.cep_003, w48 ? 48 : 40) + kCupCRLF;
    t += QStringLiteral("FONE: ") + CupEsq(emp.emp_013, 40) + kCupCRLF + kCupLinha;
  }

  // 3. Sale header.
  const QString abertura = CupDataHora(v.data_abertura);
  if (mesa) {
    t += QStringLiteral("<n>") + CupSeguro(v.descricao_mesa) + QStringLiteral("</n>") + kCupCRLF;
    // The narrow layout prints only the two times here, for a pre-bill and a closed sale alike;
    // the receipt number and operator appear only at 48 columns.
    if (!w48) {
      t += QStringLiteral("Abertura: ") + abertura + kCupCRLF;
      t += QStringLiteral("Fechamento: ") + CupDataHora(v.data_atual) + kCupCRLF;
    } else if (op.Pre_Fechamento) {
      t += QStringLiteral("Cliente:    ") + kCupCRLF;
      t += QStringLiteral("Abertura:   ") + abertura + kCupCRLF;
      t += QStringLiteral("Fechamento: ") + CupDataHora(v.data_atual) + kCupCRLF + kCupLinha;
    } else {
      // A closed sale shows its receipt number and operator, which the pre-bill branch above
      // leaves out.
      t += QStringLiteral("Abertura: ") + abertura + kCupCRLF;
      t += QStringLiteral("Fechamento: ") + CupDataHora(v.data_atual) + kCupCRLF;
      t += QStringLiteral("Cupom: ") + CupSeguro(v.numero_cupom) + kCupCRLF;
      t += QStringLiteral("Operador: ") + usuario + kCupCRLF + kCupLinha;
    }
  } else if (delivery) {
    // This short header reaches the paper only when no customer data was supplied, because the
    // delivery customer block further down starts the text again.
    if (!suprime) {
      t += QStringLiteral("Venda: ") + CupSeguro(v.nro_venda) + kCupCRLF;
      t += QStringLiteral("Data: ") + abertura + kCupCRLF;
      t += QStringLiteral("Cupom: ") + CupSeguro(v.numero_cupom) + kCupCRLF;
      if (w48) t += QStringLiteral("Operador: ") + usuario + kCupCRLF + kCupLinha;
    }
  } else if (tipo == u"P") {
    t += QStringLiteral("Venda:") + CupSeguro(v.nro_venda) + kCupCRLF;
    t += QStringLiteral("Cupom: ") + CupSeguro(v.numero_cupom) + kCupCRLF;
    t += QStringLiteral("Data: ") + abertura + kCupCRLF;
    t += QStringLiteral("Operador: ") + usuario + kCupCRLF;
    t += QStringLiteral("Vendedor: ") + CupSeguro(v.nome_vendedor) + kCupCRLF + kCupLinha;
  } else if (w48) {
    t += QStringLiteral("Venda: ") + CupSeguro(v.nro_venda) + QStringLiteral(" Cupom: ") + CupSeguro(v.numero_cupom) +
         kCupCRLF;
    t += QStringLiteral("Data: ") + abertura + kCupCRLF;
    t += QStringLiteral("Operador: ") + usuario + kCupCRLF + kCupLinha;
  } else {
    t += QStringLiteral("Cupom: ") + CupSeguro(v.numero_cupom) + kCupCRLF;
    t += QStringLiteral("Operador: ") + usuario + kCupCRLF + kCupLinha;
  }

  // 4. Customer.
  if (dados.dsDadosCliente) {
    const TCupomCliente& c = *dados.dsDadosCliente;
    // Other sale types append the customer below what is already written; only delivery builds a
    // new heading.
    if (!delivery) {
      t += QStringLiteral("Cliente:  ") + CupSeguro(c.nome) + kCupCRLF;
      t += QStringLiteral("Endereço: ") + CupSeguro(c.endereco) + kCupCRLF;
      t += QStringLiteral("Bairro:   ") + CupSeguro(c.bairro) + kCupCRLF;
      t += QStringLiteral("Cidade:   ") + CupSeguro(c.cidade_desc) + kCupCRLF;
      t += QStringLiteral("Telefone: ") + CupSeguro(c.telefone1) + kCupCRLF;
      t += QStringLiteral("CPF:      ") + CupSeguro(c.cpf) + kCupCRLF + kCupLinha;
    } else {
      // The delivery layout replaces everything written so far.
      const QString x = v.b_taxa_entrega ? QString() : QStringLiteral("RETIRADA NO BALCÃO\r\n");
      if (suprime) {
        // Assigns instead of appending, as do the two branches below, so the company and sale
        // header written earlier are dropped and do not print twice.
        t = kCupCabecalho + kCupLinha;
      } else if (w48) {
        // The widths are chosen in pairs that fill 48 columns: 40 plus 8 for the address line and
        // 21 plus 27 for the two telephones.
        t = kCupCabecalho + CupEsq(emp.emp_003, 48) + CupEsq(emp.cep_004, 40) + CupEsq(emp.emp_007, 8) + kCupCRLF +
            CupEsq(emp.cep_003, 48) + kCupCRLF + CupEsq(QStringLiteral("FONE: ") + emp.emp_013, 21) +
            CupEsq(QStringLiteral("CELULAR: ") + emp.celular, 27) + kCupCRLF + kCupLinha;
      } else {
        // The same pairs for the narrow paper: 34 plus 8, then 19 plus 23, each making 42.
        t = kCupCabecalho + QStringLiteral("</ae>") + CupEsq(emp.emp_003, 42) + kCupCRLF + CupEsq(emp.cep_004, 34) +
            CupEsq(emp.emp_007, 8) + kCupCRLF + CupEsq(emp.cep_003, 42) + kCupCRLF +
            CupEsq(QStringLiteral("FONE:") + emp.emp_013, 19) + CupEsq(QStringLiteral("CELULAR: ") + emp.celular, 23) +
            kCupCRLF + kCupLinha;
      }
      // The counter pickup notice is empty when the sale has a delivery fee. It brings its own
      // line break, so it stands on a line above the order number.
      t += x + QStringLiteral("</ae>") + QStringLiteral("<n>PEDIDO:</n>") + CupSeguro(v.nro_venda);
      const QString hora = v.data_abertura.isValid() ? v.data_abertura.toString(QStringLiteral("HH:mm")) : QString();
      if (w48)
        t += QStringLiteral("<n>   HORÁRIO:</n>") + hora + QStringLiteral("<n>    Data: ") +
             (v.data_abertura.isValid() ? v.data_abertura.toString(QStringLiteral("dd/MM/yyyy")) : QString());
      else
        t += QStringLiteral("<n>    HORÁRIO DO PEDIDO:</n>") + hora;
      t += kCupCRLF + kCupLinha;
      // Name and street come from the sale, while number, complement, district, city, landmark and
      // telephones come from the customer record; a change to one source does not reach the other.
      t += QStringLiteral("<n>CLIENTE: </n>") + CupSeguro(v.nome_cliente) + kCupCRLF;
      t += QStringLiteral("<n>END.: </n>") + CupSeguro(v.endereco) + kCupCRLF;
      t += QStringLiteral("<n>NRO.: </n>") + CupEsq(c.endereco_numero, 10) +
           (w48 ? QStringLiteral("<n>COMPL.:</n>") + CupEsq(c.endereco_complemento, 63)
                : QStringLiteral("<n>COMPL.: </n>") + CupEsq(c.endereco_complemento, 10)) +
           kCupCRLF;
      t += QStringLiteral("<n>BAIRRO: </n>") + CupEsq(c.bairro, w48 ? 40 : 38) + kCupCRLF;
      t += QStringLiteral("<n>CIDADE: </n>") + CupEsq(c.cidade_desc, w48 ? 40 : 38) + kCupCRLF;
      t += QStringLiteral("<n>PONTO DE REFERÊNCIA: </n>") + CupSeguro(c.endereco_referencia) + kCupCRLF;
      t += QStringLiteral("<n>TELEFONES.: </n>") + kCupCRLF;
      t += CupEsq(c.telefone1, 14) + QStringLiteral(" | ") + CupEsq(c.telefone2, 14) + QStringLiteral(" | ") +
           CupSeguro(c.celular1) + kCupCRLF;
      // The pickup notice is repeated ahead of the notes, and its line break moves the notes to
      // the next line. The bold opened here is closed only on the following line, so the notes
      // print in bold too.
      t += QStringLiteral("<n>OBS.: ") + x + CupSeguro(v.observacoes) + kCupCRLF;
      t += QStringLiteral("</n></linha_simples>") + kCupCRLF;
    }
  }

  // 5. Item header.
  const int var = op.variacao_relatorio;
  // The headings follow the column order used by CupLinhaItem for the same variation. At 48
  // columns in variation 1, price, quantity and total end at columns 32, 39 and 48, as their
  // values do.
  if (var == 1)
    t += w48 ? QStringLiteral("Descrição do item          Valor  Qtde.    Total")
             : QStringLiteral("Descrição do item   Valor   Qtde.  Total");
  else
    t += w48 ? QStringLiteral("Qtde.  Descrição do item          Valor    Total")
             : QStringLiteral("Qtde.  Descrição do item   Valor   Total");
  t += kCupCRLF + kCupLinha;

  // 6. Items.
  const int pedaco = w48 ? 23 : 17, pedacoOpc = w48 ? 44 : 40;
  for (const TCupomItem& i : dados.dsVendaItem) {
    t += CupLinhaItem(var, pedaco, i.descricao_item, i.vlrvenda, CupQtde(i.qtdevenda), i.valor_total) + kCupCRLF;
    t += CupOpcionais(i.opcionais, pedacoOpc);
  }

  // 7. Fractional items, by group.
  const auto& fr = dados.dsVendaItemFracionadoRep;
  if (!fr.empty()) {
    t += kCupLinha;
    for (std::size_t k = 0; k < fr.size(); ++k) {
      // A heading is printed on the first row and whenever the composition number differs from the
      // row before, so the rows of one composition have to be next to each other.
      if (k == 0 || fr[k].item_fracionado != fr[k - 1].item_fracionado)
        t += (w48 ? QStringLiteral("</ce><n>---------------- Item Fracionado ---------------</n></ae>")
                  : QStringLiteral("</ce><n>------------- Item Fracionado ------------</n></ae>")) +
             kCupCRLF;
      // The quantity arrives as ready text, such as 1/2, and is not formatted as a number.
      t += CupLinhaItem(var, pedaco, fr[k].descricao_item, fr[k].vlrvenda, fr[k].qtd_fracao, fr[k].valor_total) +
           kCupCRLF;
      t += CupOpcionais(fr[k].opcionais, pedacoOpc);
      // The rule goes between compositions only; after the last one the totals section draws its
      // own.
      if (k + 1 < fr.size() && fr[k + 1].item_fracionado != fr[k].item_fracionado) t += kCupLinha;
    }
  }

  // 8. Totals.
  const int rotulo = w48 ? 38 : 32;
  const QString y = mesa ? QStringLiteral("Taxa de serviço (+)")
                         : (delivery ? QStringLiteral("Taxa de Entrega (+)") : QStringLiteral("Acréscimos (+)"));
  // These pieces stay empty unless the sale is a table or tab, so they can be appended further
  // down without testing the type again.
  QString c1, c2, c3;
  if (mesa) {
    c1 = CupPontosEsq(op.mensagem_couvert, rotulo) + QStringLiteral(":") + CupDir(CupValor(v.total_couvert), 9) + kCupCRLF;
    c2 = QStringLiteral("Qtde. de pessoas: ") + QString::number(v.nro_pessoas) + kCupCRLF;
    c3 = QStringLiteral("Total por pessoa: R$") + CupValor(v.valor_pessoa) + kCupCRLF;
  }
  t += kCupLinha;
  t += (w48 ? QStringLiteral("Sub total.............................:") : QStringLiteral("Sub total.....................:")) +
       CupDir(CupValor(v.total_itens), 9) + kCupCRLF;
  // Shown for information only: nothing is subtracted here, and the subtotal and total print as
  // the caller gave them.
  t += QStringLiteral("    Desconto nos itens: ") + CupValor(v.valor_desconto_itens) + kCupCRLF;
  if (!op.Pre_Fechamento)
    t += (w48 ? QStringLiteral("Desconto (-)..........................:")
              : QStringLiteral("Desconto (-)...................:")) +
         CupDir(CupValor(v.desconto), 9) + kCupCRLF;
  // Tables, tabs, deliveries and touch sales print valor_tx on this line, whereas types P and B
  // print acrescimo. A remaining type without touch prints neither.
  if (delivery || mesa || sis.usa_touch)
    t += CupPontosEsq(y, rotulo) + QStringLiteral(":") + CupDir(CupValor(v.valor_tx), 9) + kCupCRLF;
  else if (tipo == u"P" || tipo == u"B")
    t += CupPontosEsq(y, rotulo) + QStringLiteral(":") + CupDir(CupValor(v.acrescimo), 9) + kCupCRLF;
  // The couvert line, prepared above, sits after the fee and before the total.
  t += c1;
  t += (w48 ? CupDir(QStringLiteral("_______________"), 48) : CupDir(QStringLiteral("_______"), 32)) + kCupCRLF;
  // The label's 12 characters and these 12 make 24, the same width as the change line on 48-column
  // paper, 16 plus 8.
  const QString total = CupDir(QStringLiteral("R$ ") + CupValor(v.valor_total_venda), 12);
  t += (w48 ? QStringLiteral("<n><e>TOTAL PEDIDO") + total + QStringLiteral("</e></n>")
            : QStringLiteral("<n>TOTAL PEDIDO") + total + QStringLiteral("</n>")) +
       kCupCRLF + kCupLinha;
  // The item count goes through CupNumero so that 3 prints as 3 and not as 3,00.
  t += QStringLiteral("Qtde. de itens: ") + CupNumero(v.nro_itens) + kCupCRLF + c2 + c3 + kCupLinha;

  // 9. Payments.
  const QString p = delivery ? QStringLiteral("TOTAL EM ") : QString();
  const QString z = delivery ? QStringLiteral("TROCO SOLICITADO") : QStringLiteral("TROCO");
  // Prefix and payment name are padded or cut together, so on 48 columns a long name loses its end
  // rather than pushing the amount out: 39 plus 9. On a pre-bill the last row is the amount still
  // pending.
  for (const TCupomParcela& pg : dados.dsParcelasPagamentos)
    t += CupEsq(p + pg.desc_formapag, w48 ? 39 : 31) + CupDir(CupValor(pg.valor), 9) + kCupCRLF;
  // A pre-bill has not been settled yet, so change, credit instalments and the signature line
  // belong only to a closed sale.
  if (!op.Pre_Fechamento) {
    t += QStringLiteral("<n><e>") + CupEsq(z, w48 ? 16 : 12) + CupDir(CupValor(v.valor_troco), 8) +
         QStringLiteral("</e></n>") + kCupCRLF;
    if (!dados.dsCreceberFiado.empty()) {
      t += kCupLinha;
      t += (w48 ? QStringLiteral("Documento         Vencimento               Valor")
                : QStringLiteral("Documento         Vencimento         Valor")) +
           kCupCRLF;
      // Document, date and amount take 18, 10 and 20 columns, or 18, 10 and 14 on narrow paper,
      // which makes 48 or 42. An instalment without a valid due date prints nothing between the
      // two dotted fields.
      for (const TCupomFiado& f : dados.dsCreceberFiado)
        t += CupPontosEsq(f.documento, 18) +
             (f.data_vencimento.isValid() ? f.data_vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
             CupPontosDir(CupValor(f.valor), w48 ? 20 : 14) + kCupCRLF;
      // The signature line follows only when there are credit instalments for the customer to
      // acknowledge.
      t += kCupLinha + kCupCRLF + kCupCRLF + QStringLiteral("</ce>") + QString(40, u'_') + kCupCRLF +
           QStringLiteral("Assinatura do Cliente") + kCupCRLF + QStringLiteral("</zera>");
    }
  }

  // 10. Closing lines.
  if (!TextoVazio(op.mensagem_final))
    t += kCupLinha + QStringLiteral("</ce><n>") + CupSeguro(op.mensagem_final) + QStringLiteral("</n>") + kCupCRLF;
  if (!op.Pre_Fechamento && !TextoVazio(op.entregador_delivery))
    t += kCupLinha + QStringLiteral("Entregador: ") + CupSeguro(op.entregador_delivery) + kCupCRLF;
  t += kCupLinha;
  // The same switch that hides the company block at the top hides the system and version lines at
  // the foot.
  if (!suprime)
    t += QStringLiteral("</ce>") + CupSeguro(sis.info_dev_sistema2) + kCupCRLF + QStringLiteral("Versão ") +
         CupSeguro(sis.versao) + kCupCRLF + kCupLinha;
  if (!TextoVazio(op.mensagem_comanda))
    t += kCupCRLF + QStringLiteral("<ce><e><n>") + CupSeguro(op.mensagem_comanda) + kCupCRLF;
  // The cut has to stay last, since text added after it would come out beyond the cut.
  t += kCupCRLF + QStringLiteral("</corte_total>");
  return t;
}

int ColunasCupomPOS(const QString& impressora) {
  TPerfilImpressora padroes = TPerfilImpressora::Vazio();
  // A profile that does not set its columns is treated as 48 columns wide, one of the two widths
  // the receipt supports.
  padroes.Colunas = 48;
  return LePerfilImpressora(ArquivoPerfilImpressora(impressora.toUpper()), padroes).Colunas;
}

bool ImprimeCupomPOS(TServicosMenu& servicos, const TDadosCupomPOS& dados, const TOpcoesCupomPOS& opcoes,
                     bool usa_touch) {
  const QString nome = opcoes.impressora.toUpper();
  // The width is checked first, before the company is read or the printer is touched, so a refusal
  // costs nothing and applies to a preview as well.
  const int colunas = ColunasCupomPOS(nome);
  if (colunas != 42 && colunas != 48) {
    // An empty receipt would leave the customer with nothing and the cashier
    // believing it printed.
    MostraAviso(QStringLiteral("A impressora %1 está configurada com %2 colunas. O cupom é impresso em 42 ou 48 "
                               "colunas: ajuste a configuração da impressora.")
                    .arg(nome)
                    .arg(colunas));
    return false;
  }

  // When the company's row is not found the fields stay empty and the receipt is still produced,
  // with a blank heading.
  TCupomEmpresa emp;
  TQuery q(servicos.Conexao);
  if (AbreSQL(q,
              QStringLiteral("select emp_003, cep_004, emp_007, cep_003, emp_013, celular from empresas "
                             "where emp_001 = :EMP"),
              {SessaoAtual.iEmp})) {
    emp.emp_003 = q.FieldByName(QStringLiteral("emp_003")).AsString();
    emp.cep_004 = q.FieldByName(QStringLiteral("cep_004")).AsString();
    emp.emp_007 = q.FieldByName(QStringLiteral("emp_007")).AsString();
    emp.cep_003 = q.FieldByName(QStringLiteral("cep_003")).AsString();
    emp.emp_013 = q.FieldByName(QStringLiteral("emp_013")).AsString();
    emp.celular = q.FieldByName(QStringLiteral("celular")).AsString();
  }
  // The values are matched by position: user, developer information, version and touch flag. They
  // follow the field order of TCupomSistema.
  const TCupomSistema sis{SessaoAtual.sUsuario, SessaoAtual.sInfoDevSistema2, VersaoArquivo(), usa_touch};
  const QString texto = MontaCupomPOS(dados, opcoes, emp, sis, colunas);

  if (opcoes.pre_visualizar_relatorio) {
    // A preview never configures or uses the printer. Without a registered viewer the operator is
    // told and the result is false, so the caller does not take it as shown.
    if (CupVisualizador()) {
      CupVisualizador()(texto, nome);
      return true;
    }
    MostraAviso(QStringLiteral("Visualização do relatório indisponível nesta estação."));
    return false;
  }
  // The printer has to be configured under this profile name before anything is sent; a refusal
  // ends the job with false.
  if (!servicos.ConfiguraImpressoraPOS(nome)) return false;
  // The text is converted once, to UTF-8, and the same bytes serve every copy.
  const std::string bytes = texto.toStdString();
  // Each copy is sent as a complete receipt, and since the text ends with the cut tag, the copies
  // come out separated.
  for (int i = 0; i < opcoes.numero_vias; ++i) servicos.VURuPosPrinter1->Imprimir(bytes, false, true, true, 1);
  return true;
}
