// What the PAF-ECF rules ask of the component beside the printer's own
// commands: the objects it works with (RFD writer, auxiliary file, signer) and
// their removal, the grand-total check against the auxiliary file, the signing
// of every PAF file, the identification of the operator and of the program,
// the item-total arithmetic of a printer, and a few commands passed through.

#include <cmath>

#include "VURuAAC.h"
#include "VURuECF.h"
#include "VURuUtilNumeros.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

// ---- Attachments ----

void TVURuECF::SetRFD(TVURuRFDLigacao* Value) {
  if (Value == fsRFD) return;
  if (fsAtivo) throw EVURuECFErro(TextoNativo("Não é possível mudar VURuECF.RFD com o componente ativo"));
  TVURuRFDLigacao* anterior = fsRFD;
  if (fsRFDComponente) RemoveFreeNotification(fsRFDComponente);
  fsRFD = Value;
  fsRFDComponente = Value ? Value->ComponenteRFD() : nullptr;
  if (anterior && anterior->ECFLigado() == this) anterior->SetECFLigado(nullptr);
  if (!Value) return;
  FreeNotification(fsRFDComponente);
  if (Value->ECFLigado() != this) Value->SetECFLigado(this);
}

void TVURuECF::SetAAC(TVURuAAC* Value) {
  if (Value == fsAAC) return;
  if (fsAtivo) throw EVURuECFErro(TextoNativo("Não é possível mudar VURuECF.AAC com o componente ativo"));
  if (fsAAC) RemoveFreeNotification(fsAAC);
  fsAAC = Value;
  if (Value) FreeNotification(Value);
}

void TVURuECF::SetEAD(TVURuEAD* Value) {
  if (Value == fsEAD) return;
  if (fsEAD) RemoveFreeNotification(fsEAD);
  fsEAD = Value;
  if (!Value) return;
  FreeNotification(Value);
  fsEADInterno.reset();
}

void TVURuECF::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (fsRFDComponente && AComponent == fsRFDComponente) {
    fsRFD = nullptr;
    fsRFDComponente = nullptr;
  }
  if (fsEAD && AComponent == fsEAD) fsEAD = nullptr;
  if (fsAAC && AComponent == fsAAC) fsAAC = nullptr;
  if (fsMemoBobina && AComponent == fsMemoBobina) fsMemoBobina = nullptr;
  if (fsECFVirtual && AComponent == fsECFVirtual->ComponenteVirtual()) {
    if (fsModelo == ecfECFVirtual) {
      // Its driver goes with it: the plain contract takes its place.
      fsAtivo = false;
      fsECF.reset();
      fsECF = std::make_unique<TVURuECFClass>(this);
      fsModelo = ecfNenhum;
    }
    fsECFVirtual = nullptr;
  }
}

bool TVURuECF::RFDEmUso() { return fsRFD && fsRFD->RFDAtivo(); }

TVURuEAD& TVURuECF::EADEmUso() {
  if (fsEAD) return *fsEAD;
  if (!fsEADInterno) {
    fsEADInterno = std::make_unique<TVURuEAD>();
    fsEADInterno->Name = "VURuEADInterno";
    fsEADInterno->OnGetChavePrivada = OnPAFGetKeyRSA;
  }
  return *fsEADInterno;
}

bool TVURuECF::AssinaArquivoComEAD(const std::string& Arquivo) {
  if (OnPAFCalcEAD)
    OnPAFCalcEAD(Arquivo);
  else
    EADEmUso().AssinarArquivoComEAD(Arquivo, true);
  return true;
}

// ---- The auxiliary file ----

void TVURuECF::VerificaReCarregarAAC() {
  if (fsAAC) fsAAC->VerificaReCarregarArquivo();
}

void TVURuECF::DoVerificaValorGT() {
  if (!fsAAC) return;
  if (fsNumSerieCache.empty()) fsNumSerieCache = GetNumSerie();
  int resposta;
  if (VerificarApenasNumeroSerieNoAAC) {
    resposta = fsAAC->AchaIndiceECF(fsNumSerieCache);
  } else {
    double gt = GetGrandeTotal();
    resposta = fsAAC->VerificarGTECF(fsNumSerieCache, gt);
  }
  if (resposta == -1)
    throw EVURuAAC_NumSerieNaoEncontrado(TextoNativo(
        "ECF de Número de série " + fsNumSerieCache + " não encontrado no Arquivo Auxiliar Criptografado."));
  if (resposta == -2) throw EVURuAAC_ValorGTInvalido(TextoNativo("Divergência no Valor do Grande Total."));
}

void TVURuECF::DoAtualizarValorGT() {
  if (!fsAAC || VerificarApenasNumeroSerieNoAAC) return;
  try {
    if (fsNumSerieCache.empty()) fsNumSerieCache = GetNumSerie();
    fsAAC->AtualizarValorGT(fsNumSerieCache, GetGrandeTotal());
  } catch (const EVURuECFSemPapel&) {
    // Out of paper the grand total cannot be read; the next document's check
    // compares it again, and the file is brought up to date then.
  }
}

// ---- Identification ----

void TVURuECF::IdentificaOperador(const std::string& Nome) {
  SetComandoLOG("IdentificaOperador(" + Nome + ")");
  fsECF->IdentificaOperador(Nome);
  fsECF->Operador = Nome;
  fsIdentificarOperador = false;
}

void TVURuECF::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  SetComandoLOG("IdentificaPAF(" + NomeVersao + " , " + MD5 + ")");
  std::string digesto;
  if (!Trim(MD5).empty()) digesto = UpperCase(MD5).rfind("MD-5:", 0) == 0 ? "MD-5:" + MD5.substr(5) : "MD-5:" + MD5;
  try {
    if (InfoRodapeCupom().NotaLegalDF.Imprimir) {
      // The Federal District's programme prints the digest in the footer, not
      // in the printer's own field.
      try {
        fsECF->IdentificaPAF("", "");
      } catch (const std::exception&) {
      }
      InfoRodapeCupom().SetMD5(MD5);
    } else {
      fsECF->IdentificaPAF(NomeVersao, digesto);
    }
  } catch (const std::exception&) {
    InfoRodapeCupom().SetMD5(MD5);
  }
}

// ---- Forwards ----

AnsiString TVURuECF::RetornaInfoECF(const std::string& Registrador) {
  SetComandoLOG("RetornaInfoECF(" + Registrador + ")");
  return fsECF->RetornaInfoECF(Registrador);
}

bool TVURuECF::DecodificaTexto(char Operacao, const std::string& Texto, std::string& Resposta) {
  SetComandoLOG("DecodificaTexto");
  return fsECF->DecodificaTexto(Operacao, Texto, Resposta);
}

void TVURuECF::ProgramarBitmapPromocional(int AIndice, const AnsiString& APathArquivo,
                                          TVURuAlinhamento AAlinhamento) {
  const char* palavra = AAlinhamento == alDireita ? "Direita" : AAlinhamento == alEsquerda ? "Esquerda" : "Centro";
  SetComandoLOG("ProgramarBitmapPromocional(" + IntToStr(AIndice) + "," + APathArquivo + "," + palavra + ")");
  fsECF->ProgramarBitmapPromocional(AIndice, APathArquivo, AAlinhamento);
}

// ---- Item totals ----

double TVURuECF::CalculaTotalItem(double AValorUnitario, double AQtd, int ADecimais, char FlagAT) {
  double total = AValorUnitario * AQtd;
  const char flag = static_cast<char>(std::toupper(static_cast<unsigned char>(FlagAT)));
  const bool arredonda = flag == 'A' || (flag != 'T' && (GetArredonda() || GetArredondaItemMFD()));
  if (arredonda) return ArredondarNormaABNT(total, -ADecimais, 0.00001);
  if (GetArredondaPorQtd()) {
    double qtd = AQtd;
    ArredondarPorQtd(qtd, AValorUnitario, -ADecimais);
    total = AValorUnitario * qtd;
  }
  const double fator = std::pow(10.0, ADecimais);
  return static_cast<double>(TruncarComCorrecao(total * fator)) / fator;
}

void TVURuECF::ArredondarPorQtd(double& Qtd, double ValorUnitario, int Precisao) {
  const double fator = std::pow(10.0, -Precisao);
  const int decimais = GetDecimaisQtd();
  const double passo = 1.0 / std::pow(10.0, decimais);
  const double alvo = ArredondarPara(Qtd * ValorUnitario * fator, 0);
  double atual = static_cast<double>(TruncarComCorrecao(Qtd * ValorUnitario * fator));
  if (atual >= alvo) return;
  // A few steps at most: each one adds about one unit price to the total in
  // the printer's last decimal.
  do {
    Qtd = ArredondarPara(Qtd + passo, -decimais);
    atual = static_cast<double>(TruncarComCorrecao(Qtd * ValorUnitario * fator));
    if (atual > alvo) {
      Qtd = ArredondarPara(Qtd - passo, -decimais);
      break;
    }
  } while (atual < alvo);
}

// ---- Files ----

void TVURuECF::GerarNotaGaucha(TDateTime DataInicial, TDateTime DataFinal, const std::string& PathArquivo) {
  ArquivoMFD_DLL(DataInicial, DataFinal, PathArquivo, {docTodos}, finTDM);
  AssinaArquivoComEAD(PathArquivo);
}
