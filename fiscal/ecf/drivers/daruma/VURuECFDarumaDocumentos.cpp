// The Daruma documents outside the sale coupon: non-fiscal vouchers, cash
// withdrawal and supply, managerial reports and linked vouchers in chunks the
// printer takes, X and Z, the drawer, the cutter, cheques, the printer's
// settings, the operator and the text coding command.

#include "VURuECF.h"
#include "VURuCHQClass.h"
#include "VURuECFDaruma.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace daruma;

namespace {

const char kFimTexto = '\xFF';
std::string Cent(double Valor, int Largura) { return CampoCentesimos("Valor", Valor, Largura); }
std::string PrefixoBitmap(int Indice) { return Indice > 0 ? "\x1B" "B" + std::to_string(Indice) : ""; }
// The most the MFD family takes of a text in one command.
constexpr std::size_t kMaxTexto = 619;

}  // namespace

void TVURuECFDaruma::ValidaIndiceBitmap(int& IndiceBMP, const std::string& Texto) {
  if (IndiceBMP > 5)
    throw EVURuECFErro(TextoNativo("Indice do bitmap deve ser um valor entre 1 e 5, ou 0 para nenhum."));
  // A promotional bitmap is never printed above a barcode.
  TVURuECF* c = ComponenteECFDoDriver(this);
  TVURuECFClass* atual = c ? c->ECF() : this;
  if (IndiceBMP > 0 && atual && atual->PossuiTagCodBarra(Texto)) IndiceBMP = 0;
}

// ---- Non-fiscal voucher ----

void TVURuECFDaruma::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                       const AnsiString& Obs, int IndiceBMP) {
  fsNumCupom.clear();
  int indice = IndiceBMP;
  ValidaIndiceBitmap(indice, Obs);
  TVURuECF* c = ComponenteECFDoDriver(this);
  if (c) c->AbreNaoFiscal();
  else AbreNaoFiscal("", "", "");
  try {
    if (c) c->RegistraItemNaoFiscal(CodCNF, Valor, "");
    else RegistraItemNaoFiscal(CodCNF, Valor, "");
    try {
      if (c) {
        c->SubtotalizaNaoFiscal(0, "");
        c->EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, "", false);
      } else {
        SubtotalizaNaoFiscal(0, "");
        EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, "", false);
      }
    } catch (const EVURuECFErro&) {
      // The printer may have taken the subtotal and payment by itself.
    }
    if (c) c->FechaNaoFiscal(Obs, indice);
    else FechaNaoFiscal(Obs, indice);
  } catch (...) {
    try {
      if (c) c->CancelaNaoFiscal();
      else CancelaNaoFiscal();
    } catch (...) {
      // The failure that stopped the voucher is the one to report.
    }
    throw;
  }
}

void TVURuECFDaruma::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) {
  fsNumCupom.clear();
  fsSubTotal = 0;
  if (fpMFD)
    EnviaComando("\x1C" "F\xDB" + Trim(CPF_CNPJ) + kFimTexto + Trim(Nome) + kFimTexto + Trim(Endereco) + kFimTexto);
  fsRet244.clear();
}

void TVURuECFDaruma::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  if (fpMFD)
    EnviaComando("\x1C" "F\xDC" + CodCNF + Cent(Valor, 11) + std::string(12, '0'));
  else
    EnviaComando("\x1B\xD9" + CodCNF + std::string(13, '0') + Cent(Valor, 12) + Obs.substr(0, 40) + kFimTexto);
  fsRet244.clear();
}

void TVURuECFDaruma::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString&) {
  if (fpMFD)
    EnviaComando("\x1C" "F\xDF" + std::string(DescontoAcrescimo <= 0 ? "1" : "3") + Cent(std::abs(DescontoAcrescimo), 12));
  fsRet244.clear();
}

void TVURuECFDaruma::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                              const AnsiString& Observacao, bool ImprimeVinculado) {
  if (fpMFD)
    EnviaComando("\x1C" "F\xE1" + CodFormaPagto + Cent(Valor, 12) + Observacao.substr(0, 84) + kFimTexto);
  else
    EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
  fsRet244.clear();
}

void TVURuECFDaruma::FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) {
  if (fpMFD) {
    int indice = IndiceBMP;
    ValidaIndiceBitmap(indice, Observacao);
    std::string texto = Observacao;
    TrocarTodasOcorrencias(texto, "\n", "\r\n");
    EnviaComando("\x1C" "F\xE2" + PrefixoBitmap(indice) + texto.substr(0, kMaxTexto) + kFimTexto);
  }
  fsEmPagamento = false;
  fsRet244.clear();
}

void TVURuECFDaruma::CancelaNaoFiscal() {
  fsNumCupom.clear();
  if (fpMFD) EnviaComando("\x1C" "F\xE5");
  else CancelaCupom(0);
  fsRet244.clear();
}

void TVURuECFDaruma::CancelaItemNaoFiscal(int AItem) { EnviaComando("\x1C" "F\xDD" + CampoInteiro("Item", AItem, 3)); }

// ---- Withdrawal and supply ----

void TVURuECFDaruma::MovimentoCaixa(bool Sangria, double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                                    const std::string& DescricaoFPG, int IndiceBMP) {
  fsNumCupom.clear();
  int indice = IndiceBMP;
  ValidaIndiceBitmap(indice, Obs);
  if (!fpMFD) {
    if (Sangria) TVURuECFClass::Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, indice);
    else TVURuECFClass::Suprimento(Valor, Obs, DescricaoCNF, DescricaoFPG, indice);
    return;
  }
  EnviaComando((Sangria ? "\x1C" "F\xE3" : "\x1C" "F\xEC") + Cent(Valor, 11) +
               (PrefixoBitmap(indice) + Obs).substr(0, kMaxTexto) + kFimTexto);
}

void TVURuECFDaruma::Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                             const std::string& DescricaoFPG, int IndiceBMP) {
  MovimentoCaixa(true, Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

void TVURuECFDaruma::Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                                const std::string& DescricaoFPG, int IndiceBMP) {
  MovimentoCaixa(false, Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

void TVURuECFDaruma::AbreGaveta() {
  const bool retentar = Retentar;
  Retentar = false;
  try {
    EnviaComando("\x1Bp000");
    EnviaComando("\x1B\xE6", 5);
  } catch (const EVURuECFErro&) {
    // A drawer that does not answer never stops the sale.
  }
  Retentar = retentar;
}

// ---- X and Z ----

void TVURuECFDaruma::LeituraX() {
  fsNumCupom.clear();
  AguardaImpressao = true;
  if (fpMFD) EnviaComando("\x1C" "F\xEB" "0");
  else EnviaComando(FS2000() ? "\x1B\xFA" : "\x1B\xCF", 40);
  fsRet244.clear();
}

void TVURuECFDaruma::LeituraXSerial(TStringList& Linhas) {
  fsNumCupom.clear();
  Linhas.Clear();
  // The older families have no serial X: an empty list would read as an empty day.
  if (!fpMFD) TVURuECFClass::LeituraXSerial(Linhas);
  fsEsperaFFCR = true;
  const AnsiString r = EnviaComando("\x1C" "F\xEB" "1", 10);
  Linhas.SetText(RemoverTrechos(r, ComandosImpressao()));
  fsRet244.clear();
}

void TVURuECFDaruma::ReducaoZ(TDateTime DataHora) {
  fsNumCupom.clear();
  if (DataHora == 0) {
    TVURuECF* c = ComponenteECFDoDriver(this);
    DataHora = c ? c->GetDataHora() : GetDataHora();
  }
  const std::string quando = FormatDateTime("ddmmyyhhnnss", DataHora);
  if (fpMFD) {
    // A coupon left open (extended error 78) is cancelled and the reduction
    // sent once more; a second refusal stands.
    for (int tentativa = 1;; ++tentativa) {
      AguardaImpressao = true;
      try {
        EnviaComando("\x1C" "F\xEA" + quando, 15);
        break;
      } catch (const EVURuECFSemResposta&) {
        if (fsErroSTD != 78 || tentativa > 1) throw;
      }
      CancelaCupom(0);
    }
  } else {
    AguardaImpressao = true;
    EnviaComando((FS2000() ? "\x1B\xFC" : "\x1B\xD0") + quando, 180);
  }
  fsRet244.clear();
}

// ---- Managerial reports and linked vouchers ----

void TVURuECFDaruma::AbreRelatorioGerencial(int Indice) {
  fsNumCupom.clear();
  AguardaImpressao = true;
  if (fpMFD) {
    if (Indice <= 0) {
      EnviaComando("\x1C" "F\xE6" "01", 5);
    } else {
      const std::string indice = CampoInteiro("Relatório gerencial", Indice, 2);
      if (!AchaRGIndice(indice))
        throw EVURuECFErro(TextoNativo("Relatório Gerencial: " + indice + " não foi cadastrado."));
      EnviaComando("\x1C" "F\xE6" + indice, 5);
    }
    fsTipoRel = 'G';
  } else {
    EnviaComando(FS2000() ? "\x1B\xD6" : "\x1B\xD3", 30);
  }
}

void TVURuECFDaruma::LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) {
  AnsiString texto = AjustarTextoColunas(Linha, fpColunas);
  if (!fpMFD) {
    TStringList linhas;
    linhas.SetText(texto);
    for (int i = 0; i < linhas.Count(); ++i) EnviaComando((FS2000() ? "\x1B\xD7" : "\x1B\xD5") + linhas[i] + "\n");
    return;
  }
  int indice = IndiceBMP;
  ValidaIndiceBitmap(indice, Linha);
  if (fsTipoRel != 'G' && fsTipoRel != 'V') {
    const std::string doc = Trim(Registrador(56));
    fsTipoRel = doc == "4" ? 'G' : doc == "3" ? 'V' : ' ';
  }
  const std::size_t colunas = static_cast<std::size_t>(fpColunas);
  while (!texto.empty()) {
    std::size_t tamanho = texto.size();
    if (texto.size() > kMaxTexto) {
      // The chunk ends at its last line break; a text without one is cut at a line's width.
      const std::size_t lf = texto.rfind('\n', kMaxTexto - 1);
      tamanho = lf == AnsiString::npos ? colunas : lf + 1;
    }
    const AnsiString pedaco = texto.substr(0, tamanho);
    const int timeOut = static_cast<int>(std::count(pedaco.begin(), pedaco.end(), '\n')) / 4;
    AguardaImpressao = timeOut > 3;
    EnviaComando((fsTipoRel == 'V' ? "\x1C" "F\xD5" : "\x1C" "F\xE7") + PrefixoBitmap(indice) + pedaco + kFimTexto,
                 timeOut);
    if (pedaco.size() == colunas && pedaco.back() != '\n' && texto.size() > tamanho && texto[tamanho] == '\n') ++tamanho;
    texto.erase(0, tamanho);
  }
}

void TVURuECFDaruma::FechaRelatorio() {
  if (fpMFD) {
    const std::string doc = Trim(Registrador(56));
    if (doc == "2") EnviaComando("\x1C" "F\xE2", 8);
    else if (doc == "3") EnviaComando("\x1C" "F\xD6", 8);
    else if (doc == "4") EnviaComando("\x1C" "F\xE8", 8);
    fsTipoRel = ' ';
  } else if (FS2000()) {
    const std::string p = Posicoes(EnviaComando("\x1B\xEB"), 7, 1);
    if (p == "2" || p == "3" || p == "4" || p == "5") {
      AguardaImpressao = true;
      EnviaComando("\x1B\xD8", 8);
    }
  } else {
    const std::string p = Posicoes(EnviaComando("\x1B\xEF"), 8, 1);
    if (p == "0" || p == "3") {
      AguardaImpressao = true;
      EnviaComando("\x1B\xD4", 8);
    }
  }
}

void TVURuECFDaruma::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                        const std::string& CodComprovanteNaoFiscal, double Valor) {
  fsNumCupom.clear();
  const std::string coo = ZerosEsquerda(Trim(COO), 6);
  const std::string valor = Cent(Valor, 12);
  AguardaImpressao = true;
  if (fpMFD) {
    std::string forma = Trim(CodFormaPagto);
    if (!forma.empty() && SoLetras(forma)) forma = InteiroComZeros(UpCase(forma[0]) - 'A' + 1, 2);
    EnviaComando("\x1C" "F\xD4" + forma + "01" + coo + valor + CamposConsumidor());
    Consumidor().SetEnviado(true);
    fsTipoRel = 'V';
  } else if (FS2000()) {
    EnviaComando("\x1B\xD5" + CodFormaPagto + coo + valor, 8);
  } else {
    const TVURuECFFormaPagamento* fpg = AchaFPGIndice(CodFormaPagto);
    if (!fpg) throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada."));
    const TVURuECFComprovanteNaoFiscal* cnf = nullptr;
    if (!Trim(CodComprovanteNaoFiscal).empty()) {
      cnf = AchaCNFVincIndice(CodComprovanteNaoFiscal);
      if (!cnf)
        throw EVURuECFErro(
            TextoNativo("Comprovante NÃO Fiscal Vinculado: " + CodComprovanteNaoFiscal + " não cadastrado."));
    } else {
      cnf = AchaCNFVincDescricao(fpg->Descricao);
      if (!cnf)
        throw EVURuECFErro(TextoNativo("Não existe nenhum Comprovante NÃO Fiscal Vinculado com a Descrição: " +
                                       fpg->Descricao));
    }
    EnviaComando("\x1B\xDB" + cnf->Indice + fpg->Indice + coo + valor, 8);
  }
}

void TVURuECFDaruma::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFDaruma::SegundaViaVinculado() {
  fsNumCupom.clear();
  EnviaComando("\x1C" "F\xD8");
}

void TVURuECFDaruma::ReimpressaoVinculado() {
  fsNumCupom.clear();
  EnviaComando("\x1C" "F\xD9");
}

// ---- Device commands ----

void TVURuECFDaruma::CortaPapel(bool CorteParcial) {
  if (!fpMFD) {
    TVURuECFClass::CortaPapel(CorteParcial);
    return;
  }
  // Register 113 tells whether a cutter is fitted; the FS-700L has none that the command drives.
  if (Registrador(113) < AnsiString("1") || fsModeloDaruma == fs700L) {
    TVURuECFClass::CortaPapel(CorteParcial);
    return;
  }
  std::string cmd = "\x1C" "N\xCA";
  if (fsModeloDaruma > fs700L && !CorteParcial) cmd += '\x01';
  EnviaComando(cmd);
  vuruecf::Pausa(100);
}

void TVURuECFDaruma::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                   const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  const std::string banco = CodigoBancoCheque(Banco, true);
  bool continuar = true;
  NotificaEstadoCheque(chqIdle, continuar);
  const std::string favorecido = Trim(Favorecido).substr(0, 65), cidade = Trim(Cidade).substr(0, 25);
  const std::string obs = Trim(Observacao).substr(0, 80);
  EnviaComando("\x1B\xBE" "20");
  EnviaComando("\x1B" "b" + banco);
  EnviaComando("\x1B" "c" + cidade + kFimTexto);
  EnviaComando("\x1B" "d" + FormatDateTime("ddmmyyyy", Data));
  EnviaComando("\x1B" "f" + favorecido + kFimTexto);
  AguardaImpressao = true;
  continuar = true;
  NotificaEstadoCheque(chqPosicione, continuar);
  if (!continuar) {
    CancelaImpressaoCheque();
    return;
  }
  NotificaEstadoCheque(chqImprimindo, continuar);
  EnviaComando("\x1B" "v" + Cent(std::abs(Valor), 12));
  NotificaEstadoCheque(chqRetire, continuar);
  if (!obs.empty()) {
    AguardaImpressao = true;
    continuar = true;
    NotificaEstadoCheque(chqAutenticacao, continuar);
    if (continuar) EnviaComando("\x1B" "t" + obs + kFimTexto);
    else CancelaImpressaoCheque();
  }
}

void TVURuECFDaruma::CancelaImpressaoCheque() { EnviaComando("\x1BmE"); }

void TVURuECFDaruma::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

void TVURuECFDaruma::MudaHorarioVerao(bool EHorarioVerao) {
  const char flag = EHorarioVerao ? '1' : '0';
  if (fsModeloDaruma < fs600)
    EnviaComando("\x1B\xE4" "XXXXX" + std::string(1, flag) + std::string(34, 'X'));
  else
    EnviaComando("\x1C" "C\xC8" + std::string(1, flag));
}

void TVURuECFDaruma::MudaArredondamento(bool Arredondar) {
  EnviaComando("\x1B\xE4" "XXXX" + std::string(Arredondar ? "1" : "0") + std::string(35, 'X'));
  fsArredonda = ' ';
}

void TVURuECFDaruma::ImpactoAgulhas(int NivelForca) {
  if (fpMFD) return;
  EnviaComando("\x1B\xE4" + std::string(13, 'X') + (NivelForca < 3 ? "0" : "2") + std::string(26, 'X'));
}

void TVURuECFDaruma::IdentificaOperador(const std::string& Nome) {
  const std::string nome = CompletarDireitaAnsi(Nome, 20);
  EnviaComando(fpMFD ? "\x1C" "C\xD1" + nome : "\x1B\xDA" "O" + nome);
}

bool TVURuECFDaruma::DecodificaTexto(char Operacao, const std::string& Texto, std::string& Resposta) {
  if (!fpMFD) throw EVURuECFErro(TextoNativo("A Impressora não suporta este comando ! "));
  const int versao = StrToIntDef(fsNumVersao, 0);
  const bool permitido = ((fsModeloDaruma == fs600 || fsModeloDaruma == fs600USB) && versao > 10400) ||
                         ((fsModeloDaruma == fs700L || fsModeloDaruma == fs700H || fsModeloDaruma == fs700M) &&
                          versao >= 10001);
  if (!permitido) throw EVURuECFErro(TextoNativo("Versão do Firmeware da Impressora não suporta este comando ! "));
  const AnsiString r = EnviaComando("\x1C" "F\xF4" + std::string(1, Operacao) + Texto + kFimTexto, 10);
  const AnsiString resto = Posicoes(r, 10, AnsiString::npos);
  Resposta = resto.size() > 3 ? resto.substr(0, resto.size() - 3) : "";
  return !(Operacao == 'V' && Resposta == "0");
}
