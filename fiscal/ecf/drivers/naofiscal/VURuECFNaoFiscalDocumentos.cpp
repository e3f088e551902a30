// The emulated printer's other documents: the non-fiscal voucher, the
// management report, the linked voucher after a coupon, the X reading and
// the Z reduction with the daily report, and the drawer, cut and daylight
// commands.

#include <chrono>
#include <filesystem>
#include <thread>

#include "VURuECFNaoFiscal.h"
#include "VURuECFNaoFiscalTextos.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace naofiscal_documentos {

const char* const kNaoLivre = "O Estado da Impressora não é \"LIVRE\"";

}  // namespace naofiscal_documentos

using namespace naofiscal_documentos;
using naofiscal::Erro;
using naofiscal::Fmt;

void TVURuECFNaoFiscal::NovoDocumento(TVURuECFEstado Estado, bool NovoDia) {
  fsItensCupom.clear();
  fsPagamentosCupom.clear();
  fsCNFCupom.clear();
  fsTotalPago = 0;
  fsSubTotal = 0;
  fpEstado = Estado;
  try {
    AbreDocumento(NovoDia);
  } catch (...) {
    RestauraEstado();
    throw;
  }
}

void TVURuECFNaoFiscal::ConsumidorNoBuffer(const std::string& Rotulo, const std::string& Documento,
                                           const std::string& Nome, const std::string& Endereco) {
  if (Documento.empty()) return;
  const std::string traco(static_cast<std::size_t>(fpColunas), '-');
  fsBuffer.Add(traco);
  fsBuffer.Add(CompletarDireita(Rotulo + Documento, fpColunas));
  if (!Nome.empty()) fsBuffer.Add(CompletarDireita("Nome: " + Nome, fpColunas));
  if (!Endereco.empty()) fsBuffer.Add(CompletarDireita("Endereco: " + Endereco, fpColunas));
  fsBuffer.Add(traco);
}

void TVURuECFNaoFiscal::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome,
                                      const std::string& Endereco) {
  TestaPodeAbrirCupom();
  LimpaBuffer();
  ConsumidorNoBuffer("CPF/CNPJ Consumidor: ", Trim(CPF_CNPJ), Nome, Endereco);
  GuardaEstado();
  NovoDocumento(estNaoFiscal, false);
}

void TVURuECFNaoFiscal::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  if (fpEstado != estNaoFiscal) Erro("Comprovante Não Fiscal não foi aberto");
  if (Valor <= 0) Erro("Erro. Parâmetros inválidos.");
  std::size_t pos = fsComprovantesNaoFiscais.size();
  for (std::size_t i = 0; i < fsComprovantesNaoFiscais.size(); ++i)
    if (fsComprovantesNaoFiscais[i].Indice == CodCNF) {
      pos = i;
      break;
    }
  if (pos == fsComprovantesNaoFiscais.size()) Erro("Comprovante Não Fiscal " + CodCNF + " Inválido");
  LimpaBuffer();
  fsBuffer.Add(Justificado(InteiroComZeros(static_cast<int>(fsCNFCupom.size()) + 1, 3) + "|" +
                               fsComprovantesNaoFiscais[pos].Descricao + "|" + Fmt("#,###,##0.00", Valor),
                           fpColunas));
  AdicionaEmPedacos(Obs);
  ImprimeBuffer();
  GuardaEstado();
  fsSubTotal = Centavos(fsSubTotal + Valor);
  fsComprovantesNaoFiscais[pos].TotalDia = Centavos(fsComprovantesNaoFiscais[pos].TotalDia + Valor);
  fsCNFCupom.push_back({Valor, static_cast<int>(pos)});
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::AbreRelatorioGerencial(int) {
  if (fpEstado != estLivre && fpEstado != estRequerZ && fpEstado != estRequerX) Erro(kNaoLivre);
  // The snapshot comes before the counters: a report that is not kept leaves
  // no number behind in memory that the state file never had.
  GuardaEstado();
  ++fsNumGNF;
  ++fsNumGRG;
  ++fsNumCER;
  LimpaBuffer();
  fsBuffer.Add(Centralizar("GNF:" + InteiroComZeros(fsNumGNF, 6) + std::string(9, ' ') + "GRG:" +
                               InteiroComZeros(fsNumGRG, 6),
                           fpColunas));
  fsBuffer.Add(std::string(static_cast<std::size_t>(fpColunas), '-'));
  fsBuffer.Add(Centralizar("NAO E DOCUMENTO FISCAL", fpColunas));
  fsBuffer.Add(LinhaExpandida(Centralizar("RELATORIO GERENCIAL", ColunasExpandido())));
  fsBuffer.Add("");
  NovoDocumento(estRelatorio, false);
}

void TVURuECFNaoFiscal::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  const AnsiString texto = AjustarTextoColunas(Linha, fpColunas);
  AnsiString r;
  for (const char c : texto) {
    if (c == '\n') r += '\r';
    r += c;
  }
  ImprimeTexto(r);
}

void TVURuECFNaoFiscal::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                           const std::string&, double Valor) {
  if (Trim(COO).empty()) Erro("COO inválido");
  if (fpEstado != estLivre) Erro(kNaoLivre);
  if (fsPagamentosCupom.empty()) Erro("Ultimo Documento não é Cupom");
  const std::string coo = ZerosEsquerda(COO, 6);
  std::size_t pos = fsFormasPagamento.size();
  for (std::size_t i = 0; i < fsFormasPagamento.size(); ++i)
    if (fsFormasPagamento[i].Indice == CodFormaPagto) {
      pos = i;
      break;
    }
  if (pos == fsFormasPagamento.size()) Erro("Posição de Pagamento: " + CodFormaPagto + " inválida");
  bool usada = false;
  for (const auto& p : fsPagamentosCupom) usada = usada || p.PosFPG == static_cast<int>(pos);
  if (!usada)
    Erro("Forma de Pagamento: " + fsFormasPagamento[pos].Descricao + " não foi utilizada no Cupom anterior");
  GuardaEstado();  // before the counters, as for the management report
  ++fsNumGNF;
  ++fsNumCDC;
  LimpaBuffer();
  fsBuffer.Add(Centralizar("GNF:" + InteiroComZeros(fsNumGNF, 6) + std::string(9, ' ') + "CDC:" +
                               InteiroComZeros(fsNumCDC, 6),
                           fpColunas));
  fsBuffer.Add("");
  fsBuffer.Add(Centralizar("COMPROVANTE NAO FISCAL VINCULADO", fpColunas));
  fsBuffer.Add("");
  fsBuffer.Add(Justificado("COO do documento de compra:|" + coo, fpColunas));
  fsBuffer.Add(Justificado("VALOR TOTAL DA COMPRA   R$:|" + Fmt("##,###,##0.00", fsSubTotal), fpColunas));
  fsBuffer.Add(Justificado(CompletarDireita(fsFormasPagamento[pos].Descricao, 23) + " R$:|" +
                               Fmt("##,###,##0.00", Valor),
                           fpColunas));
  fsBuffer.Add("");
  NovoDocumento(estRelatorio, false);
}

void TVURuECFNaoFiscal::FechaRelatorio() {
  if (fpEstado != estRelatorio) return;
  LimpaBuffer();
  MontaRodape();
  ImprimeBuffer();
  GuardaEstado();
  fpEstado = estLivre;
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::ImprimeTotaisDia() {
  const int c = fpColunas;
  auto titulo = [&](const std::string& t) { fsBuffer.Add(Centralizar(t, c, U'-')); };
  auto linha = [&](const std::string& t) { fsBuffer.Add(Justificado(t, c)); };
  auto dinheiro = [](double v) { return Fmt("###,###,##0.00", v); };
  fsBuffer.Add(std::string(static_cast<std::size_t>(c), '-'));
  titulo(" Contadores ");
  linha("Reducoes Z:|" + InteiroComZeros(fsReducoesZ, 4));
  linha("Leitura  X:|" + InteiroComZeros(fsLeiturasX, 6));
  linha("Cancelamentos de Cupom:|" + InteiroComZeros(fsCuponsCancelados, 6));
  linha("COO do Primeiro Cupom:|" + InteiroComZeros(fsCOOInicial, 6));
  linha("COO do Ultimo Cupom:|" + InteiroComZeros(fsCOOFinal, 6));
  double total = 0;
  for (const auto& a : fsAliquotas) total = Centavos(total + a.TotalDia);
  titulo(" Totalizadores ");
  linha("Totalizador Geral:|" + dinheiro(fsGrandeTotal));
  linha("Venda Bruta Diaria:|" + dinheiro(total));
  titulo("Total Vendido por Aliquota");
  auto dia = [&](const char* Descricao) {
    for (const auto& a : fsAliquotas)
      if (a.Descricao == Descricao) return a.TotalDia;
    return 0.0;
  };
  linha("Substituicao Tributaria (FF)|" + dinheiro(dia("FF")));
  linha("Isencao (II)|" + dinheiro(dia("II")));
  linha("Nao Incidencia (NN)|" + dinheiro(dia("NN")));
  for (std::size_t i = 3; i < fsAliquotas.size(); ++i)
    linha(InteiroComZeros(static_cast<int>(i), 2) + "|" + (fsAliquotas[i].Iss ? "S" : "T") +
          Fmt("#0.00", fsAliquotas[i].Aliquota) + "%|" + dinheiro(fsAliquotas[i].TotalDia));
  linha("Total Cancelado R$|" + dinheiro(fsCuponsCanceladosTotal));
  linha("T O T A L   R$|" + dinheiro(total));
  titulo(" Relatorio Gerencial ");
  linha(" Relatorio Geral:|" + InteiroComZeros(fsNumCER, 6));
  titulo("Formas de Pagamento");
  for (const auto& f : fsFormasPagamento)
    linha(f.Indice + "  " + CompletarDireita(f.Descricao, 20) + "|" + dinheiro(f.TotalDia));
  titulo("Comprovantes nao Fiscal");
  for (const auto& k : fsComprovantesNaoFiscais)
    linha(k.Indice + "  " + CompletarDireita(k.Descricao, 20) + "|" + dinheiro(k.TotalDia));
  MontaRodape();
}

void TVURuECFNaoFiscal::LeituraX() {
  if (fpEstado != estRequerX) TestaPodeAbrirCupom();
  LimpaBuffer();
  fsBuffer.Add(LinhaExpandida(Centralizar("LEITURA X", ColunasExpandido())));
  ImprimeTotaisDia();
  GuardaEstado();
  const TVURuECFEstado e = GetEstado();
  const bool novoDia = e == estRequerZ || e == estRequerX;
  ++fsLeiturasX;
  NovoDocumento(estLivre, novoDia);
}

void TVURuECFNaoFiscal::ReducaoZ(TDateTime) {
  if (fpEstado == estBloqueada) Erro("Dia já foi fechado. Redução Z já emitida");
  if (fpEstado != estLivre && fpEstado != estRequerZ)
    Erro("O Estado da Impressora não é \"LIVRE\" Cancele o último Documento");
  LimpaBuffer();
  fsBuffer.Add(LinhaExpandida(Centralizar("REDUCAO Z", ColunasExpandido())));
  ImprimeTotaisDia();
  GuardaEstado();
  ++fsReducoesZ;
  const TVURuECFEstado depois = fpEstado == estRequerZ ? estLivre : estBloqueada;
  if (fpEstado == estRequerZ) fsDia = Now();
  fsCuponsCancelados = 0;
  fsCuponsCanceladosTotal = 0;
  fsVendaBruta = 0;
  fsNumCER = 0;
  for (auto& a : fsAliquotas) a.TotalDia = 0;
  for (auto& f : fsFormasPagamento) f.TotalDia = 0;
  for (auto& k : fsComprovantesNaoFiscais) k.TotalDia = 0;
  NovoDocumento(depois, true);
}

AnsiString TVURuECFNaoFiscal::ComandoDoArquivo(const std::string& Chave, const AnsiString& Padrao) const {
  const TMemIniFile ini(GetNomeArqINI());
  if (!ini.ValueExists("Impressora", Chave)) return Padrao;
  return ListaCodigosParaBytes(ini.ReadString("Impressora", Chave, ""));
}

void TVURuECFNaoFiscal::AbreGaveta() {
  if (GavetaCmd.empty()) GavetaCmd = ComandoDoArquivo("Comando_Abrir_Gaveta", naofiscal::kComandoGaveta);
  ImprimeTexto(GavetaCmd);
}

void TVURuECFNaoFiscal::CortaPapel(bool CorteParcial) {
  if (CortaPapelCompletoCmd.empty() || CortaPapelParcialCmd.empty()) {
    CortaPapelCompletoCmd = ComandoDoArquivo("Comando_Corta_Papel_Completo", naofiscal::kComandoCorteCompleto);
    CortaPapelParcialCmd = ComandoDoArquivo("Comando_Corta_Papel_Parcial", naofiscal::kComandoCorteParcial);
  }
  ImprimeTexto(CorteParcial ? CortaPapelParcialCmd : CortaPapelCompletoCmd);
  vuruecf::Pausa(100);
}

void TVURuECFNaoFiscal::MudaHorarioVerao() {
  fsVERAO = !fsVERAO;
  try {
    SalvaEstado();
  } catch (...) {
    fsVERAO = !fsVERAO;
    throw;
  }
}

void TVURuECFNaoFiscal::MudaHorarioVerao(bool EHorarioVerao) {
  if (EHorarioVerao != fsVERAO) MudaHorarioVerao();
}
