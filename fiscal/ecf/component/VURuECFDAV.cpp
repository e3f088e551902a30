// The DAV (a pre-sale document, not fiscal) printed on the fiscal printer as a
// management report: a header with the customer and the object or vehicle,
// one block per item, and the total. Between the opening and the closing the
// component counts the items and adds up what was not cancelled.

#include <cmath>
#include <cstdio>

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

// printf's number forms with the decimal separator of the format settings.
std::string Fmt(const char* Formato, double Valor) {
  char b[64];
  std::snprintf(b, sizeof b, Formato, Valor);
  std::string r = b;
  for (char& c : r)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return r;
}

std::string Tres(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%3.3d", n);
  return b;
}

void AcrescentaSeNaoVazio(std::vector<std::string>& l, const std::string& Rotulo, const std::string& Valor) {
  if (!Valor.empty()) l.push_back(Rotulo + InicioTexto(Valor, 38));
}

const char kSemDAV[] = "Efetue a abertura do DAV antes de continuar.";

}  // namespace

void TVURuECF::ImprimeLinhasDAV(const std::vector<std::string>& Linhas) {
  std::string texto;
  for (std::size_t i = 0; i < Linhas.size(); ++i) {
    if (i) texto += "\r\n";
    texto += Linhas[i];
  }
  LinhaRelatorioGerencial(texto, 0);
}

void TVURuECF::DAV_Abrir(TDateTime AEmissao, const std::string& ADescrDocumento, const std::string& ANumero,
                         const std::string& ASituacao, const std::string& AVendedor, const std::string& AObservacao,
                         const std::string& ACNPJCPF, const std::string& ANomeCliente, const std::string& AEndereco,
                         const std::string& ANumFabricacao, const std::string& AMarca, const std::string& AModelo,
                         const std::string& AAno, const std::string& APlaca, const std::string& ARenavam,
                         int AIndice) {
  FDAVItemCount = 0;
  FDAVTotal = 0;
  std::vector<std::string> l = {"</linha_simples>",
                                "<ce>DOCUMENTO AUXILIAR DE VENDA</ce>",
                                "</linha_simples>",
                                "<ce>" + ADescrDocumento + " N." + ANumero + "</ce>",
                                "</linha_simples>",
                                "<ce>NÃO É DOCUMENTO FISCAL</ce>",
                                "<ce>NÃO COMPROVA PAGAMENTO</ce>",
                                "<ce>NÃO É VÁLIDO COMO RECIBO E COMO</ce>",
                                "<ce>GARANTIA DE MERCADORIA</ce>",
                                "</linha_simples>",
                                "Emissao.: " + FormatDateTime("dd/mm/yyyy hh:nn", AEmissao)};
  AcrescentaSeNaoVazio(l, "Vendedor: ", AVendedor);
  AcrescentaSeNaoVazio(l, "Situacao: ", ASituacao);
  if (!AObservacao.empty()) l.push_back(AObservacao);
  l.insert(l.end(), {"", "IDENTIFICACAO DO DESTINATÁRIO", "</linha_simples>", "CNPJ/CPF: " + ACNPJCPF,
                     "Nome: " + ANomeCliente, "Endereço: " + AEndereco});
  if (!ANumFabricacao.empty())
    l.insert(l.end(), {"", "OBJETO DE CONSERTO", "</linha_simples>", "Núm. Fabricação:", ANumFabricacao});
  if (!(AMarca + AModelo + AAno + APlaca + ARenavam).empty()) {
    l.insert(l.end(), {"", "VEÍCULO", "</linha_simples>"});
    AcrescentaSeNaoVazio(l, "Marca: ", AMarca);
    AcrescentaSeNaoVazio(l, "Modelo: ", AModelo);
    AcrescentaSeNaoVazio(l, "Ano: ", AAno);
    AcrescentaSeNaoVazio(l, "Placa: ", APlaca);
    AcrescentaSeNaoVazio(l, "Renavam: ", ARenavam);
  }
  l.insert(l.end(), {"", "</linha_simples>", "CODIGO DESCRICAO QTD UN VL.UNIT VL.DESC VL.TOTAL", "</linha_simples>"});

  AbreRelatorioGerencial(AIndice);
  ImprimeLinhasDAV(l);
}

void TVURuECF::DAV_RegistrarItem(const std::string& ACodigo, const std::string& ADescricao, const std::string& AUnid,
                                 double AQuantidade, double AVlrUnitario, double AVlrDesconto, double AVlrAcrescimo,
                                 bool ACancelado) {
  if (GetEstado() != estRelatorio) throw EVURuECFErro(TextoNativo(kSemDAV));
  const int n = ++FDAVItemCount;
  const double total = AVlrUnitario * AQuantidade + AVlrAcrescimo - AVlrDesconto;

  const std::string qtd = AQuantidade == std::trunc(AQuantidade)
                              ? CompletarEsquerda(IntToStr(static_cast<std::int64_t>(AQuantidade)), 11)
                              : Fmt("%11.3f", AQuantidade);
  std::vector<std::string> l = {
      Tres(n) + " " + CompletarDireita(ACodigo, 14) + " " + ADescricao,
      qtd + " " + CompletarDireita(AUnid, 3) + Fmt("R$ %10.2f", AVlrUnitario) + Fmt("R$ %11.2f", total) +
          (ACancelado ? " Cancelado" : "")};
  if (AVlrDesconto > 0) l.push_back("desconto item " + Tres(n) + ": " + Fmt("R$ %.2f", AVlrDesconto));
  if (AVlrAcrescimo > 0) l.push_back("acréscimo item " + Tres(n) + ": " + Fmt("R$ %.2f", AVlrAcrescimo));
  if (!ACancelado) FDAVTotal += total;
  ImprimeLinhasDAV(l);
}

void TVURuECF::DAV_Fechar(const std::string& AObservacao, double AVlrDesconto, double AVlrAcrescimo) {
  if (GetEstado() != estRelatorio) throw EVURuECFErro(TextoNativo(kSemDAV));
  std::vector<std::string> l;
  if (!Trim(AObservacao).empty()) l.insert(l.end(), {"", AObservacao});
  l.push_back("</linha_simples>");
  const std::string itens = IntToStr(FDAVItemCount) + (FDAVItemCount < 2 ? " item" : " itens");
  l.push_back(CompletarDireita(itens, 12) + CompletarEsquerda("Valor Total: " + Fmt("R$ %11.2f", FDAVTotal), 36));
  if (AVlrDesconto > 0) l.push_back(CompletarEsquerda("Total Desc.: " + Fmt("R$ %11.2f", AVlrDesconto), 48));
  if (AVlrAcrescimo > 0) l.push_back(CompletarEsquerda("Total Acre.: " + Fmt("R$ %11.2f", AVlrAcrescimo), 48));
  l.insert(l.end(), {"", "", "</linha_dupla>", "<ce>É VEDADA A AUTENTICAÇÃO DESTE DOCUMENTO</ce>", "</linha_dupla>",
                     "", ""});
  ImprimeLinhasDAV(l);
  FechaRelatorio();
  FDAVItemCount = 0;
  FDAVTotal = 0;
}
