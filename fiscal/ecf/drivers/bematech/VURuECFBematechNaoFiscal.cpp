// The Bematech driver's non-fiscal vouchers (item by item in the FS
// generation, one whole command in the ESC one), managerial reports and
// linked vouchers, X and Z readings and the printer's other commands.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "VURuECFBematech.h"
#include "VURuECFBematechTags.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The largest text a thermal printer takes in one report command.
constexpr std::size_t kPedacoTermica = 620;

}  // namespace

// ---- Non-fiscal vouchers ----

void TVURuECFBematech::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                         const AnsiString& Obs, int) {
  fsTotalizadoresParciais.clear();
  if (fs25MFD) {
    TVURuECFClass::NaoFiscalCompleto(CodCNF, Valor, CodFormaPagto, Obs, 0);
    return;
  }
  // The ESC printers take the whole voucher, one item, in one command.
  TVURuECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
  if (!forma) throw EVURuECFErro(TextoNativo("Forma de pagamento: " + CodFormaPagto + " não encontrada"));
  Comando("\x19" + CodCNF + Digitos("Valor", Valor, 2, 14) +
              CompletarDireitaAnsi(CodificarPaginaDeCodigoECF(forma->Descricao), 16),
          0, 13, true);
}

void TVURuECFBematech::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) {
  fsTotalizadoresParciais.clear();
  if (fs25MFD) {
    std::string consumidor = TrimRight(CPF_CNPJ);
    if (!consumidor.empty()) {
      consumidor = CompletarDireita(consumidor, 29);
      if (!Nome.empty()) {
        consumidor += CompletarDireita(Nome, 30);
        if (!Endereco.empty()) consumidor += CompletarDireita(Endereco, 80);
      }
    }
    Comando("M" + CodificarPaginaDeCodigoECF(consumidor), 0, 5, true);
  }
  fsNFValor = 0;
  fsNFCodCNF.clear();
  fsNFCodFPG.clear();
}

void TVURuECFBematech::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  fsTotalizadoresParciais.clear();
  if (fs25MFD) {
    // The printer numbers withdrawal and supply 29 and 30.
    const std::string codigo = CodCNF == "SA" ? "29" : CodCNF == "SU" ? "30" : CodCNF;
    Comando("N" + codigo + Digitos("Valor do pagamento", Valor, 2, 14));
    return;
  }
  if (!fsNFCodCNF.empty())
    throw EVURuECFErro(TextoNativo("Essa versão de ECF apenas permite o registro de 1 Item não Fiscal"));
  fsNFCodCNF = CodCNF;
  fsNFValor = Valor;
}

void TVURuECFBematech::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString&) {
  fsTotalizadoresParciais.clear();
  if (fs25MFD) {
    Comando(std::string("O") + (DescontoAcrescimo < 0 ? 'd' : 'a') + Digitos("Desconto/acréscimo", std::fabs(DescontoAcrescimo), 2, 14));
    return;
  }
  fsNFValor = std::max(0.0, fsNFValor + DescontoAcrescimo);
}

void TVURuECFBematech::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                                const AnsiString& Observacao, bool ImprimeVinculado) {
  fsTotalizadoresParciais.clear();
  fsNFCodFPG.clear();
  if (fs25MFD) {
    EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
    return;
  }
  fsNFCodFPG = CodFormaPagto;
}

void TVURuECFBematech::FechaNaoFiscal(const AnsiString& Observacao, int) {
  fsTotalizadoresParciais.clear();
  if (fs25MFD) {
    FechaCupom(Observacao, 0);
    return;
  }
  // A voucher the printer would not print is refused, never taken as done.
  std::string falta;
  if (fsNFCodCNF.empty())
    falta = "o item (comprovante não fiscal)";
  else if (fsNFCodFPG.empty())
    falta = "a forma de pagamento";
  else if (!(fsNFValor > 0))
    falta = "um valor acima de zero";
  if (!falta.empty())
    throw EVURuECFErro(TextoNativo("Comprovante não fiscal não impresso: falta " + falta));
  NaoFiscalCompleto(fsNFCodCNF, fsNFValor, fsNFCodFPG, Observacao, 0);
}

void TVURuECFBematech::CancelaNaoFiscal() {
  fsTotalizadoresParciais.clear();
  if (fs25MFD) Comando("Q");
}

// ---- Readings and settings ----

void TVURuECFBematech::AbreGaveta() {
  Comando("\x16" "d");
  vuruecf::Pausa(100);
}

void TVURuECFBematech::LeituraX() { Comando("\x06", 0, fpMFD ? 20 : 40, true); }

void TVURuECFBematech::LeituraXSerial(TStringList& Linhas) {
  Linhas.Clear();
  Linhas.SetText(Comando("E", -1, 10));
}

void TVURuECFBematech::ReducaoZ(TDateTime DataHora) {
  AnsiString cmd = "\x05";
  if (DataHora != 0) cmd += FormatDateTime("ddmmyyhhnnss", DataHora);
  fsTotalizadoresParciais.clear();
  Comando(cmd, 0, fpMFD ? 30 : 40, true);
}

void TVURuECFBematech::MudaHorarioVerao() { Comando("\x12"); }

void TVURuECFBematech::MudaHorarioVerao(bool EHorarioVerao) {
  if (EHorarioVerao != GetHorarioVerao()) MudaHorarioVerao();
}

void TVURuECFBematech::MudaArredondamento(bool Arredondar) {
  Comando(AnsiString("'") + static_cast<char>(Arredondar ? 1 : 0));
  fsArredonda = ' ';
}

void TVURuECFBematech::CorrigeEstadoErro(bool Reducao) {
  try {
    Comando("F");
    vuruecf::Pausa(200);
  } catch (const std::exception&) {
  }
  TVURuECFClass::CorrigeEstadoErro(Reducao);
  const TVURuECFEstado e = GetEstado();
  if (e == estVenda || e == estPagamento) {
    try {
      AbreCupom();
    } catch (const std::exception&) {
    }
    try {
      CancelaCupom(0);
    } catch (const std::exception&) {
    }
  }
}

void TVURuECFBematech::ImpactoAgulhas(int NivelForca) {
  if (fs25MFD || StrToIntDef(Trim(GetNumVersao()), 0) < 310)
    throw EVURuECFErro(
        TextoNativo("Comando para aumentar o impacto das agulhas não disponível neste modelo de ECF."));
  Comando("|" + std::to_string(std::clamp(NivelForca, 1, 3)));
}

void TVURuECFBematech::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  fsPAF = CompletarDireita(MD5, 42) + CompletarDireita(NomeVersao, 42);
  Comando(AnsiString(">") + static_cast<char>(64) + CodificarPaginaDeCodigoECF(fsPAF));
}

// ---- Managerial reports and linked vouchers ----

void TVURuECFBematech::AbreRelatorioGerencial(int Indice) {
  const std::string indice = Digitos("Relatório gerencial", Indice, 2);
  if (fpMFD && Indice > 0) {
    if (!AchaRGIndice(indice))
      throw EVURuECFErro(TextoNativo("Relatório Gerencial: " + indice + " não foi cadastrado."));
    Comando("S" + indice, 0, 10, true);
  } else {
    Comando("\x14", 0, 30, true);
  }
}

void TVURuECFBematech::ImprimeTexto(const AnsiString& Linha, const AnsiString& cmd) {
  AnsiString texto = AjustarTextoColunas(Linha, fpColunas);
  if (!fpTermica) {
    ImprimeLinhaALinha(texto, cmd);
    return;
  }
  while (!texto.empty()) {
    AnsiString pedaco = texto;
    if (texto.size() > kPedacoTermica) {
      const std::size_t lf = texto.rfind('\n', kPedacoTermica - 1);
      pedaco = texto.substr(0, lf == AnsiString::npos ? kPedacoTermica : lf + 1);
    }
    const int linhas = static_cast<int>(std::count(pedaco.begin(), pedaco.end(), '\n'));
    Comando(cmd + pedaco, 0, linhas / 4, linhas > 3);
    texto.erase(0, pedaco.size());
  }
}

void TVURuECFBematech::LinhaRelatorioGerencial(const AnsiString& Linha, int) { ImprimeTexto(Linha, "\x14"); }

void TVURuECFBematech::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                          const std::string&, double Valor) {
  TVURuECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
  if (!forma) throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada."));
  const std::string coo = ZerosEsquerda(Trim(COO), 6);
  const AnsiString descricao = CompletarDireitaAnsi(CodificarPaginaDeCodigoECF(forma->Descricao), 16);
  if (Valor > 0 && (fs25MFD || StrToIntDef(Trim(GetNumVersao()), 0) > 309)) {
    try {
      Comando("B" + descricao + Digitos("Valor", Valor, 2, 14) + coo, 0, 10, true);
      return;
    } catch (const EVURuECFSemResposta&) {
      // Printers that know only the short form open it without value and COO.
    }
  }
  Comando("B" + descricao, 0, 10, true);
}

void TVURuECFBematech::LinhaCupomVinculado(const AnsiString& Linha) { ImprimeTexto(Linha, "C"); }

void TVURuECFBematech::FechaRelatorio() { Comando("\x15", 0, 10, true); }

void TVURuECFBematech::CortaPapel(bool CorteParcial) {
  if (!fpMFD) {
    TVURuECFClass::CortaPapel(CorteParcial);
    return;
  }
  if (GetEstado() != estRelatorio) return;
  try {
    LinhaRelatorioGerencial(AnsiString("\x1b") + (CorteParcial ? 'm' : 'w'), 0);
    vuruecf::Pausa(100);
  } catch (const EVURuECFSemResposta&) {
    if (!(fsST1 & 4)) throw;
    TVURuECFClass::CortaPapel(CorteParcial);
  }
}

// ---- Tags ----

AnsiString TVURuECFBematech::TraduzirTag(const AnsiString& ATag) { return ConverteTagFormatacao(ATag); }

AnsiString TVURuECFBematech::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  return ConverteTagCodBarras(ATag, Conteudo, *this);
}
