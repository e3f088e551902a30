// The emulated printer's memory: the INI state file (read at activation,
// written whole after every change) and the snapshot an operation puts back
// when a later step fails.
//
// Numbers and dates are written in the pinned Brazilian format, so a file
// reads the same on any station. A counter or amount that is there but cannot
// be read stops the activation: taking it as 0 would silently reset the
// grand total or the document numbers.

#include <cmath>
#include <filesystem>

#include "VURuECFNaoFiscal.h"
#include "VURuECFNaoFiscalTextos.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace naofiscal_estado {

const char* const kVar = "Variaveis";
// The key that tells how the file keeps its amounts.
const char* const kValores = "Valores";
const char* const kCentavos = "CENTAVOS";

[[noreturn]] void Ilegivel(const TMemIniFile& Ini, const std::string& Secao, const std::string& Chave,
                           const std::string& Valor) {
  throw EVURuECFErro(TextoNativo("Valor inválido no arquivo: " + Ini.FileName() + " [" + Secao + "] " + Chave + "=" +
                                 Valor));
}

// Digits, and a leading "-" where the field may be negative: nothing else
// (no blanks, "+", exponents, "nan").
bool SoDigitos(const std::string& Texto, bool Sinal) {
  const std::size_t i = Sinal && !Texto.empty() && Texto[0] == '-' ? 1 : 0;
  return Texto.size() > i && Texto.find_first_not_of("0123456789", i) == std::string::npos;
}

int LeInteiro(const TMemIniFile& Ini, const std::string& Secao, const std::string& Chave, int Padrao,
              bool Sinal = false) {
  if (!Ini.ValueExists(Secao, Chave)) return Padrao;
  const std::string v = Ini.ReadString(Secao, Chave, "");
  int n = 0;
  if (!SoDigitos(v, Sinal) || v.size() > 10 || !TryStrToInt(v, n)) Ilegivel(Ini, Secao, Chave, v);
  return n;
}

// A decimal as the file writes it: digits, at most one "," and the digits
// after it; a leading "-".
bool Decimal(const std::string& Texto) {
  const std::size_t virgula = Texto.find(',');
  if (virgula == std::string::npos) return SoDigitos(Texto, true);
  const std::string fracao = Texto.substr(virgula + 1);
  return SoDigitos(Texto.substr(0, virgula), true) &&
         (fracao.empty() || fracao.find_first_not_of("0123456789") == std::string::npos);
}

// A quantity, unit price or rate: a decimal.
double LeValor(const TMemIniFile& Ini, const std::string& Secao, const std::string& Chave, double Padrao) {
  if (!Ini.ValueExists(Secao, Chave)) return Padrao;
  const std::string v = Ini.ReadString(Secao, Chave, "");
  double x = 0;
  if (v.size() > 30 || !Decimal(v) || !TryStrToFloat(v, x, FormatoBrasileiro())) Ilegivel(Ini, Secao, Chave, v);
  return x;
}

// An amount: whole cents; in a file written before amounts were kept so, the
// decimal it held, taken to the cent digit by digit (no float on the way, so
// no cent is lost however large the total). A leading "-" only where the
// field may be negative (a discount, the change): a total that only adds
// up is never below zero.
double LeDinheiro(const TMemIniFile& Ini, const std::string& Secao, const std::string& Chave, double Padrao,
                  bool EmCentavos, bool Sinal = true) {
  if (!Ini.ValueExists(Secao, Chave)) return Padrao;
  const std::string v = Ini.ReadString(Secao, Chave, "");
  if (v.size() > 18 || (!Sinal && !v.empty() && v[0] == '-')) Ilegivel(Ini, Secao, Chave, v);
  std::string inteiro = v, fracao;
  if (EmCentavos) {
    if (!SoDigitos(v, true)) Ilegivel(Ini, Secao, Chave, v);
  } else {
    if (!Decimal(v)) Ilegivel(Ini, Secao, Chave, v);
    const std::size_t virgula = v.find(',');
    if (virgula != std::string::npos) {
      inteiro = v.substr(0, virgula);
      fracao = v.substr(virgula + 1);
    }
  }
  const bool negativo = inteiro[0] == '-';
  if (negativo) inteiro.erase(0, 1);
  std::int64_t centavos = std::stoll(inteiro);
  if (!EmCentavos) {
    fracao += "000";
    centavos = centavos * 100 + std::stoll(fracao.substr(0, 2)) + (fracao[2] >= '5' ? 1 : 0);
  }
  return static_cast<double>(negativo ? -centavos : centavos) / 100.0;
}

void GravaDinheiro(TMemIniFile& Ini, const std::string& Secao, const std::string& Chave, double Valor) {
  Ini.WriteString(Secao, Chave, std::to_string(std::llround(Valor * 100)));
}

TDateTime LeData(const TMemIniFile& Ini, const std::string& Secao, const std::string& Chave, TDateTime Padrao) {
  if (!Ini.ValueExists(Secao, Chave)) return Padrao;
  const std::string v = Ini.ReadString(Secao, Chave, "");
  TDateTime d = 0;
  if (!TryStrToDate(v, d, FormatoBrasileiro())) Ilegivel(Ini, Secao, Chave, v);
  return d;
}

void GravaValor(TMemIniFile& Ini, const std::string& Secao, const std::string& Chave, double Valor) {
  Ini.WriteString(Secao, Chave, FloatToStr(Valor, FormatoBrasileiro()));
}


std::string Secao(const std::string& Nome, int i, int Largura) { return Nome + InteiroComZeros(i, Largura); }

// Writes the list's sections from 0 and erases the ones past its end, up to
// the first section that is not there.
template <typename T, typename F>
void GravaLista(TMemIniFile& Ini, const std::string& Nome, int Largura, const std::vector<T>& Lista, F Grava) {
  int i = 0;
  for (; i < static_cast<int>(Lista.size()); ++i) Grava(Secao(Nome, i, Largura), Lista[static_cast<std::size_t>(i)]);
  for (; Ini.SectionExists(Secao(Nome, i, Largura)); ++i) Ini.EraseSection(Secao(Nome, i, Largura));
}

void GravaLinhas(TMemIniFile& Ini, const std::string& SecaoLinhas, const TStringList& Linhas) {
  for (int i = 0; i < Linhas.Count(); ++i) Ini.WriteString(SecaoLinhas, "LIN" + InteiroComZeros(i, 3), Linhas[i]);
}

void LeLinhas(const TMemIniFile& Ini, const std::string& SecaoLinhas, TStringList& Linhas) {
  Linhas.Clear();
  for (int i = 0;; ++i) {
    const std::string chave = "LIN" + InteiroComZeros(i, 3);
    if (!Ini.ValueExists(SecaoLinhas, chave)) break;
    const std::string l = Ini.ReadString(SecaoLinhas, chave, "");
    if (l == "*FIM*") break;
    Linhas.Add(l);
  }
}

}  // namespace naofiscal_estado

using namespace naofiscal_estado;

void TVURuECFNaoFiscal::CarregaEstado() {
  if (!fs::exists(fsArqINI)) {
    AvisoLegal();
    try {
      fsNumSerie = "VURU01NF" + FormatDateTime("ddmmyyhhnnss", Now()) + " ";
    } catch (...) {
    }
    fsAliquotas = {{0, false, 0, "FF"}, {0, false, 0, "NN"}, {0, false, 0, "II"}};
    fpAliquotas.reset();
    fsFormasPagamento = {{"DINHEIRO", 0, "01"}};
    fpFormasPagamentos.reset();
    // The new file holds the default drawer and cut commands: they work from
    // the start, and the user sees what to edit (an emptied key means none).
    if (GavetaCmd.empty()) GavetaCmd = naofiscal::kComandoGaveta;
    if (CortaPapelCompletoCmd.empty()) CortaPapelCompletoCmd = naofiscal::kComandoCorteCompleto;
    if (CortaPapelParcialCmd.empty()) CortaPapelParcialCmd = naofiscal::kComandoCorteParcial;
    SalvaEstado();
    return;
  }
  const TMemIniFile ini(fsArqINI);
  // Amounts in whole cents since the file says so; before, decimals.
  const bool centavos = ini.ReadString(kVar, kValores, "") == kCentavos;
  if (ini.ReadString(kVar, "Aviso_Legal", "SIM") == "SIM") AvisoLegal();
  if (fsNumECF.empty()) fsNumECF = ini.ReadString(kVar, "NumECF", fsNumECF);
  fsIE = ini.ReadString(kVar, "IE", fsIE);
  fsCNPJ = ini.ReadString(kVar, "CNPJ", fsCNPJ);
  fsPAF = ini.ReadString(kVar, "PAF", fsPAF);
  fsIM = ini.ReadString(kVar, "IM", fsIM);
  fpEstado = static_cast<TVURuECFEstado>(LeInteiro(ini, kVar, "Estado", fpEstado));
  fsNumSerie = ini.ReadString(kVar, "NumSerie", fsNumSerie);
  fsCRO = LeInteiro(ini, kVar, "CRO", fsCRO);
  fsNumCupom = LeInteiro(ini, kVar, "NumCupom", fsNumCupom);
  fsNumGNF = LeInteiro(ini, kVar, "NumGNF", fsNumGNF);
  fsNumGRG = LeInteiro(ini, kVar, "NumGRG", fsNumGRG);
  fsNumCDC = LeInteiro(ini, kVar, "NumCDC", fsNumCDC);
  fsNumCER = LeInteiro(ini, kVar, "NumCER", fsNumCER);
  fsGrandeTotal = LeDinheiro(ini, kVar, "GrandeTotal", fsGrandeTotal, centavos, false);
  fsVendaBruta = LeDinheiro(ini, kVar, "VendaBruta", fsVendaBruta, centavos, false);
  fsNumCCF = LeInteiro(ini, kVar, "NumCCF", fsNumCCF);
  fsDia = LeData(ini, kVar, "DiaMovimento", fsDia);
  fsVERAO = ini.ReadBool(kVar, "HorarioVerao", fsVERAO);
  fsReducoesZ = LeInteiro(ini, kVar, "ReducoesZ", fsReducoesZ);
  fsLeiturasX = LeInteiro(ini, kVar, "LeiturasX", fsLeiturasX);
  fsCOOInicial = LeInteiro(ini, kVar, "COOInicial", fsCOOInicial);
  fsCOOFinal = LeInteiro(ini, kVar, "COOFinal", fsCOOFinal);
  fsSubTotal = LeDinheiro(ini, kVar, "SubTotal", fsSubTotal, centavos);
  fsTotalPago = LeDinheiro(ini, kVar, "TotalPago", fsTotalPago, centavos);
  fsCuponsCancelados = LeInteiro(ini, kVar, "CuponsCancelados", fsCuponsCancelados);
  fsCuponsCanceladosTotal = LeDinheiro(ini, kVar, "CuponsCanceladosTotal", fsCuponsCanceladosTotal, centavos, false);
  Operador = ini.ReadString(kVar, "Operador", Operador);

  LeLinhas(ini, "Cabecalho", fsCabecalho);
  LeLinhas(ini, "Cabecalho_Item", fsCabecalhoItem);
  fsMascaraItem = ini.ReadString("Cabecalho_Item", "MascaraItem", fsMascaraItem);
  fpColunas = LeInteiro(ini, "Impressora", "Colunas", fpColunas);

  auto comando = [&](const std::string& Chave, const AnsiString& Padrao) -> AnsiString {
    if (!ini.ValueExists("Impressora", Chave)) return Padrao;
    return ListaCodigosParaBytes(ini.ReadString("Impressora", Chave, ""));
  };
  if (GavetaCmd.empty()) GavetaCmd = comando("Comando_Abrir_Gaveta", naofiscal::kComandoGaveta);
  if (CortaPapelCompletoCmd.empty())
    CortaPapelCompletoCmd = comando("Comando_Corta_Papel_Completo", naofiscal::kComandoCorteCompleto);
  if (CortaPapelParcialCmd.empty())
    CortaPapelParcialCmd = comando("Comando_Corta_Papel_Parcial", naofiscal::kComandoCorteParcial);
  CmdImpZera = comando("Comando_Incializacao", CmdImpZera);
  CmdImpCondensado = comando("Comando_Ativar_Condensado", CmdImpCondensado);
  CmdImpExpandidoUmaLinha = comando("Comando_Expandido_uma_Linha", CmdImpExpandidoUmaLinha);
  CmdImpFimExpandido = comando("Comando_Fim_Expandido", CmdImpFimExpandido);

  fsItensCupom.clear();
  for (int i = 0;; ++i) {
    const std::string s = Secao("Item_Cupom", i, 3);
    if (!ini.ValueExists(s, "Descricao") || ini.ReadString(s, "Descricao", "") == "*FIM*") break;
    TVURuECFNaoFiscalItemCupom it;
    it.Descricao = ini.ReadString(s, "Descricao", "");
    it.Codigo = ini.ReadString(s, "Codigo", "");
    it.Qtd = LeValor(ini, s, "Qtd", 0);
    it.ValorUnit = LeValor(ini, s, "ValorUnit", 0);
    it.PosAliq = LeInteiro(ini, s, "PosAliq", 0);
    it.BaseICMS = LeDinheiro(ini, s, "BaseICMS", 0, centavos);
    it.Desconto = LeDinheiro(ini, s, "Desconto", 0, centavos);
    fsItensCupom.push_back(it);
  }
  fsItensCount = static_cast<int>(fsItensCupom.size());
  fsPagamentosCupom.clear();
  for (int i = 0;; ++i) {
    const std::string s = Secao("Pagamento_Cupom", i, 2);
    if (!ini.ValueExists(s, "PosFPG")) break;
    fsPagamentosCupom.push_back(
        {LeDinheiro(ini, s, "ValorPago", 0, centavos), LeInteiro(ini, s, "PosFPG", -1, true)});
  }
  fsCNFCupom.clear();
  for (int i = 0;; ++i) {
    const std::string s = Secao("CNF_Cupom", i, 2);
    if (!ini.ValueExists(s, "PosCNF")) break;
    fsCNFCupom.push_back({LeDinheiro(ini, s, "Valor", 0, centavos), LeInteiro(ini, s, "PosCNF", 0)});
  }
  fsAliquotas.clear();
  for (int i = 0;; ++i) {
    const std::string s = Secao("Aliquota", i, 2);
    if (!ini.ValueExists(s, "Descricao")) break;
    fsAliquotas.push_back({LeValor(ini, s, "Aliquota", 0), ini.ReadBool(s, "ISS", false),
                           LeDinheiro(ini, s, "TotalDia", 0, centavos),
                           ini.ReadString(s, "Descricao", "")});
  }
  auto leTabela = [&](const std::string& Nome, std::vector<TVURuECFNaoFiscalFormaPagamento>& Lista) {
    Lista.clear();
    for (int i = 0;; ++i) {
      const std::string s = Secao(Nome, i, 2);
      if (!ini.ValueExists(s, "Descricao")) break;
      Lista.push_back({ini.ReadString(s, "Descricao", ""), LeDinheiro(ini, s, "TotalDia", 0, centavos),
                       ini.ReadString(s, "Indice", "")});
    }
  };
  leTabela("Forma_Pagamento", fsFormasPagamento);
  leTabela("Comprovante_nao_Fiscal", fsComprovantesNaoFiscais);
}

void TVURuECFNaoFiscal::SalvaEstado() {
  const bool existia = fs::exists(fsArqINI);
  // A state file made read-only says the emulated memory must not change:
  // refused, so the caller puts its memory back instead of printing on.
  if (existia && (fs::status(fsArqINI).permissions() & fs::perms::owner_write) == fs::perms::none)
    throw EVURuECFErro(TextoNativo("Não é possível gravar o arquivo: " + fsArqINI));
  TMemIniFile ini(fsArqINI);
  const std::string aviso = ini.ReadString(kVar, "Aviso_Legal", "SIM");
  ini.WriteString(kVar, kValores, kCentavos);
  ini.WriteInteger(kVar, "Estado", fpEstado);
  ini.WriteString(kVar, "Aviso_Legal", aviso);
  ini.WriteString(kVar, "NumECF", fsNumECF);
  ini.WriteString(kVar, "IE", fsIE);
  ini.WriteString(kVar, "CNPJ", fsCNPJ);
  ini.WriteString(kVar, "PAF", fsPAF);
  ini.WriteString(kVar, "IM", fsIM);
  ini.WriteString(kVar, "NumSerie", fsNumSerie);
  ini.WriteInteger(kVar, "CRO", fsCRO);
  ini.WriteInteger(kVar, "NumCupom", fsNumCupom);
  ini.WriteInteger(kVar, "NumGNF", fsNumGNF);
  ini.WriteInteger(kVar, "NumGRG", fsNumGRG);
  ini.WriteInteger(kVar, "NumCDC", fsNumCDC);
  ini.WriteInteger(kVar, "NumCER", fsNumCER);
  GravaDinheiro(ini, kVar, "GrandeTotal", fsGrandeTotal);
  GravaDinheiro(ini, kVar, "VendaBruta", fsVendaBruta);
  ini.WriteInteger(kVar, "NumCCF", fsNumCCF);
  ini.WriteString(kVar, "DiaMovimento", DateToStr(fsDia, FormatoBrasileiro()));
  ini.WriteBool(kVar, "HorarioVerao", fsVERAO);
  ini.WriteInteger(kVar, "ReducoesZ", fsReducoesZ);
  ini.WriteInteger(kVar, "LeiturasX", fsLeiturasX);
  ini.WriteInteger(kVar, "COOInicial", fsCOOInicial);
  ini.WriteInteger(kVar, "COOFinal", fsCOOFinal);
  GravaDinheiro(ini, kVar, "SubTotal", Centavos(fsSubTotal));
  GravaDinheiro(ini, kVar, "TotalPago", Centavos(fsTotalPago));
  ini.WriteInteger(kVar, "CuponsCancelados", fsCuponsCancelados);
  GravaDinheiro(ini, kVar, "CuponsCanceladosTotal", fsCuponsCanceladosTotal);
  ini.WriteString(kVar, "Operador", Operador);

  // The layout is the user's to edit: written only into a new file.
  if (!existia) {
    ini.EraseSection("Cabecalho");
    GravaLinhas(ini, "Cabecalho", fsCabecalho);
    ini.EraseSection("Cabecalho_Item");
    GravaLinhas(ini, "Cabecalho_Item", fsCabecalhoItem);
    ini.WriteString("Cabecalho_Item", "MascaraItem", fsMascaraItem);
    ini.WriteInteger("Impressora", "Colunas", fpColunas);
    ini.WriteString("Impressora", "Comando_Abrir_Gaveta", BytesParaListaCodigos(GavetaCmd));
    ini.WriteString("Impressora", "Comando_Corta_Papel_Completo", BytesParaListaCodigos(CortaPapelCompletoCmd));
    ini.WriteString("Impressora", "Comando_Corta_Papel_Parcial", BytesParaListaCodigos(CortaPapelParcialCmd));
    ini.WriteString("Impressora", "Comando_Incializacao", BytesParaListaCodigos(CmdImpZera));
    ini.WriteString("Impressora", "Comando_Ativar_Condensado", BytesParaListaCodigos(CmdImpCondensado));
    ini.WriteString("Impressora", "Comando_Expandido_uma_Linha", BytesParaListaCodigos(CmdImpExpandidoUmaLinha));
    ini.WriteString("Impressora", "Comando_Fim_Expandido", BytesParaListaCodigos(CmdImpFimExpandido));
  }

  if (fsItensCount != static_cast<int>(fsItensCupom.size())) {
    GravaLista(ini, "Item_Cupom", 3, fsItensCupom, [&](const std::string& s, const TVURuECFNaoFiscalItemCupom& it) {
      ini.WriteString(s, "Descricao", it.Descricao);
      ini.WriteString(s, "Codigo", it.Codigo);
      GravaValor(ini, s, "Qtd", it.Qtd);
      GravaValor(ini, s, "ValorUnit", it.ValorUnit);
      ini.WriteInteger(s, "PosAliq", it.PosAliq);
      GravaDinheiro(ini, s, "BaseICMS", it.BaseICMS);
      GravaDinheiro(ini, s, "Desconto", it.Desconto);
    });
  }
  GravaLista(ini, "Pagamento_Cupom", 2, fsPagamentosCupom,
             [&](const std::string& s, const TVURuECFNaoFiscalPagamentoCupom& p) {
               ini.WriteInteger(s, "PosFPG", p.PosFPG);
               GravaDinheiro(ini, s, "ValorPago", p.ValorPago);
             });
  GravaLista(ini, "CNF_Cupom", 2, fsCNFCupom, [&](const std::string& s, const TVURuECFNaoFiscalCNFCupom& c) {
    ini.WriteInteger(s, "PosCNF", c.PosCNF);
    GravaDinheiro(ini, s, "Valor", c.Valor);
  });
  auto gravaTabela = [&](const std::string& s, const TVURuECFNaoFiscalFormaPagamento& f) {
    ini.WriteString(s, "Indice", f.Indice);
    ini.WriteString(s, "Descricao", f.Descricao);
    GravaDinheiro(ini, s, "TotalDia", f.TotalDia);
  };
  GravaLista(ini, "Forma_Pagamento", 2, fsFormasPagamento, gravaTabela);
  GravaLista(ini, "Comprovante_nao_Fiscal", 2, fsComprovantesNaoFiscais, gravaTabela);
  GravaLista(ini, "Aliquota", 2, fsAliquotas, [&](const std::string& s, const TVURuECFNaoFiscalAliquota& a) {
    ini.WriteString(s, "Descricao", a.Descricao);
    GravaValor(ini, s, "Aliquota", a.Aliquota);
    ini.WriteBool(s, "ISS", a.Iss);
    GravaDinheiro(ini, s, "TotalDia", a.TotalDia);
  });

  TStringList linhas;
  ini.GetStrings(linhas);
  linhas.LineBreak = "\r\n";
  try {
    GravarArquivoInteiro(fsArqINI, TextoParaBytesAnsi(linhas.Text()));
  } catch (const std::exception& e) {
    throw EVURuECFErro(TextoNativo(std::string("Erro ao gravar o estado: ") + e.what()));
  }
  fsItensCount = static_cast<int>(fsItensCupom.size());
}

// ---- Snapshot ----

void TVURuECFNaoFiscal::GuardaEstado() {
  fsw = {fsVERAO,     fsDia,         fpEstado,      fsReducoesZ, fsLeiturasX,   fsCuponsCancelados,
         fsCuponsCanceladosTotal,    fsCOOInicial,  fsCOOFinal,  fsNumCupom,    fsNumGNF,
         fsNumGRG,    fsNumCDC,      fsNumCER,      fsGrandeTotal, fsVendaBruta, fsNumCCF,
         fsSubTotal,  fsTotalPago,   fsAliquotas,   fsFormasPagamento, fsComprovantesNaoFiscais,
         fsItensCupom, fsPagamentosCupom, fsCNFCupom};
}

void TVURuECFNaoFiscal::RestauraEstado() {
  fsVERAO = fsw.VERAO;
  fsDia = fsw.Dia;
  fpEstado = fsw.Estado;
  fsReducoesZ = fsw.ReducoesZ;
  fsLeiturasX = fsw.LeiturasX;
  fsCuponsCancelados = fsw.CuponsCancelados;
  fsCuponsCanceladosTotal = fsw.CuponsCanceladosTotal;
  fsCOOInicial = fsw.COOInicial;
  fsCOOFinal = fsw.COOFinal;
  fsNumCupom = fsw.NumCupom;
  fsNumGNF = fsw.NumGNF;
  fsNumGRG = fsw.NumGRG;
  fsNumCDC = fsw.NumCDC;
  fsNumCER = fsw.NumCER;
  fsGrandeTotal = fsw.GrandeTotal;
  fsVendaBruta = fsw.VendaBruta;
  fsNumCCF = fsw.NumCCF;
  fsSubTotal = fsw.SubTotal;
  fsTotalPago = fsw.TotalPago;
  fsAliquotas = fsw.Aliquotas;
  fsFormasPagamento = fsw.FormasPagamento;
  fsComprovantesNaoFiscais = fsw.ComprovantesNaoFiscais;
  // The items' sections are rewritten at the next save.
  fsItensCount = -1;
  fsItensCupom = fsw.ItensCupom;
  fsPagamentosCupom = fsw.PagamentosCupom;
  fsCNFCupom = fsw.CNFCupom;
}
