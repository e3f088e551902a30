// The ESC/ECF driver object: construction, activation (the transport chosen
// by the port, the printer identified by its register 15|0), the register
// read every reading uses, the memory file of reply values and the text and
// consumer routines the document operations share. Readings are in
// VURuECFEscECFLeituras.cpp, tables in VURuECFEscECFTabelas.cpp.

#include "VURuECFEscECF.h"

#include "VURuECF.h"
#include "VURuECFDarumaProtocolo.h"
#include "VURuECFEpsonProtocolo.h"

#include <algorithm>
#include <filesystem>

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloEscECF{"EscECF", "", {9600, 8, pNone, s1, hsDTR_DSR}, 48, 1252, true, true, true, true};
}  // namespace

void RegistraModelosEscECF() { RegistraModeloECF<TVURuECFEscECF>(ecfEscECF, kModeloEscECF); }

TVURuECFEscECF::TVURuECFEscECF(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloEscECF) {
  fsEscECFComando = std::make_unique<TVURuECFEscECFComando>();
  fsEscECFResposta = std::make_unique<TVURuECFEscECFResposta>();
  fsEscECFProtocolo = std::make_unique<TVURuECFEscECFProtocolo>(this);
  RespostasComando().Clear();
}

TVURuECFEscECF::~TVURuECFEscECF() = default;

std::string TVURuECFEscECF::GetModeloStr() { return Trim(fsMarcaECF).empty() ? fpModeloStr : fsMarcaECF; }

bool TVURuECFEscECF::IsBematech() const { return UpperCase(fsMarcaECF).find("BEMATECH") != std::string::npos; }
bool TVURuECFEscECF::IsDaruma() const { return UpperCase(fsMarcaECF).find("DARUMA") != std::string::npos; }
bool TVURuECFEscECF::IsEpson() const { return UpperCase(fsMarcaECF).find("EPSON") != std::string::npos; }

std::string TVURuECFEscECF::TextoErroFabricante(const TVURuECFEscECFRET& RET) {
  // The reason texts of category 16 are the makers' own tables (Epson by
  // group SPR and code ECF, Daruma by code ECF); another brand sends the
  // reason as its number.
  std::string texto;
  if (IsEpson()) DescricaoErroEpson(RET.SPR(), RET.ECF(), texto);
  if (IsDaruma()) texto = TextoErroDaruma(0, RET.ECF());
  return texto;
}

// ---- Activation ----

void TVURuECFEscECF::Ativar() {
  fsNumVersao.clear();
  fsVersaoEscECF.clear();
  fsPAF.clear();
  fsNumECF.clear();
  fsNumCRO.clear();
  fsNumLoja.clear();
  fsMarcaECF.clear();
  fsModeloECF.clear();
  fsDeviceParams.clear();
  fsDataHoraSB = 0;
  fpMFD = true;
  fpTermica = true;
  fpColunas = 48;
  fpNumMaxLinhasRodape = 8;

  // The library-driven port speaks through InterfaceEpson.dll, any other
  // through the serial transport. The new transport is made before the old
  // one goes, so a library that fails to load leaves the driver as it was.
  const bool biblioteca = fpDevice && fpDevice->IsDLLPort();
  const bool ehBiblioteca = dynamic_cast<TVURuECFEscECFProtocoloEpsonDLL*>(fsEscECFProtocolo.get()) != nullptr;
  if (biblioteca && !ehBiblioteca)
    fsEscECFProtocolo = std::make_unique<TVURuECFEscECFProtocoloEpsonDLL>(this);
  else if (!biblioteca && ehBiblioteca)
    fsEscECFProtocolo = std::make_unique<TVURuECFEscECFProtocolo>(this);

  fpAtivo = false;
  fsEscECFProtocolo->Ativar();
  try {
    if (RetornaInfoECF("15|0").empty())
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + GetModeloStr()));
    // Field 19 is the protocol version: an identification without it is not
    // one this driver can work with.
    ExigeCampos("15|0", 20);
    const TStringList& p = fsEscECFResposta->Params();
    const std::string versaoEscECF = p[19];
    fsMarcaECF = p[0];
    fsModeloECF = p[1];
    fsNumECF = p[4];
    fpDecimaisPreco = std::min(StrToIntDef(Trim(p[11]), 2), 3);
    fpDecimaisQtd = std::min(StrToIntDef(Trim(p[12]), 3), 3);
    fsNumVersao = p[13];
    fsVersaoEscECF = versaoEscECF;

    fsArqMemoria = !fsNomeArqMemoria.empty()
                       ? fsNomeArqMemoria
                       : CaminhoComBarra(PastaAplicacao()) + "VURuECFEscECF" + ZerosEsquerda(fsNumECF, 3) + ".txt";

    if (IsBematech()) {
      if (MaxLinhasBuffer == 0) MaxLinhasBuffer = 5;
      if (CompararVersoes(fsNumVersao, "01.00.02", '.') >= 0) fpNumMaxLinhasRodape = 20;
    } else if (IsEpson()) {
      PaginaDeCodigo = 850;
      fpColunas = 57;
    } else if (IsDaruma()) {
      ControlePorta = false;
    }
    CarregaRespostasMemoria();
  } catch (...) {
    try {
      fsEscECFProtocolo->Desativar();
    } catch (...) {
      // The identification's failure is the one to report.
    }
    throw;
  }
}

AnsiString TVURuECFEscECF::EnviaComando_ECF(const AnsiString& cmd) { return fsEscECFProtocolo->EnviaComando_ECF(cmd); }

bool TVURuECFEscECF::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  return fsEscECFProtocolo->VerificaFimLeitura(Retorno, TempoLimite);
}

void TVURuECFEscECF::NovoComando(std::uint8_t CMD) { fsEscECFComando->SetCMD(CMD); }

AnsiString TVURuECFEscECF::RetornaInfoECF(const std::string& Registrador) {
  std::string registrador = Registrador;
  if (registrador.find('|') == std::string::npos) registrador += "|0";
  NovoComando(26);
  fsEscECFComando->AddParamString(registrador);
  EnviaComando("");
  AnsiString r = fsEscECFResposta->BRS();
  while (!r.empty() && r.back() == '|') r.pop_back();
  return r;
}

std::string TVURuECFEscECF::Campo(const std::string& Registrador, int n) {
  RetornaInfoECF(Registrador);
  const TStringList& p = fsEscECFResposta->Params();
  if (n < 0 || n >= p.Count()) throw RespostaInvalida("registrador " + Registrador + " sem o campo " + std::to_string(n));
  return p[n];
}

void TVURuECFEscECF::ExigeCampos(const std::string& Registrador, int Quantos) const {
  const int n = fsEscECFResposta->Params().Count();
  if (n < Quantos)
    throw RespostaInvalida("registrador " + Registrador + " com " + std::to_string(n) + " campos, esperados " +
                           std::to_string(Quantos));
}

double TVURuECFEscECF::ValorCampo(const std::string& Registrador, int n) {
  const std::string t = Trim(Campo(Registrador, n));
  return t.empty() ? 0 : NumeroResposta(t, 2);
}

// ---- The memory file ----

double TVURuECFEscECF::ValorMemoria(const std::string& Nome, double Padrao) {
  const TVURuInformacao* f = RespostasComando().FindFieldByName(Nome);
  if (!f) return Padrao;
  return StrToFloatDef(f->GetAsString(), Padrao * 100) / 100;
}

void TVURuECFEscECF::CarregaRespostasMemoria() {
  TVURuInformacoes& memoria = RespostasComando();
  std::error_code ec;
  if (!std::filesystem::exists(fsArqMemoria, ec)) return;
  try {
    memoria.LoadFromFile(fsArqMemoria);
    // Another program, or a Z reduction, moved the gross sale on: the values
    // kept are of another day's documents.
    const double guardada = StrToFloat(memoria.FieldByName("VendaBruta")->GetAsString()) / 100;
    if (ArredondarPara(guardada, -2) != ArredondarPara(GetVendaBruta(), -2)) memoria.Clear();
  } catch (const std::exception&) {
    memoria.Clear();
  }
}

void TVURuECFEscECF::SalvaRespostasMemoria(bool ForcarVendaBruta) {
  TVURuInformacoes& memoria = RespostasComando();
  if (ForcarVendaBruta || !memoria.FieldExists("VendaBruta")) {
    try {
      const std::string venda = FloatParaTextoInteiro(GetVendaBruta(), 2);
      if (TVURuInformacao* f = memoria.FindFieldByName("VendaBruta"))
        f->SetAsString(venda);
      else
        memoria.AddField("VendaBruta", venda);
    } catch (const std::exception&) {
      // Without the printer's figure the file is still worth keeping.
    }
  }
  // Written whole, never line by line in place: a crash mid-write must not
  // leave payment records that pick the wrong voucher sequence.
  TStringList linhas;
  for (int i = 0; i < memoria.Count(); ++i) linhas.SetValues(memoria[i]->Nome, memoria[i]->GetAsString());
  linhas.LineBreak = "\r\n";
  GravarArquivoInteiro(fsArqMemoria, TextoParaBytesAnsi(linhas.Text()));
}

// ---- Texts and the consumer ----

void TVURuECFEscECF::InsereCR(AnsiString& Texto) {
  if (IsDaruma()) return;
  if (IsEpson() && !(fpDevice && fpDevice->IsDLLPort())) return;
  const char ESC = 0x1B;
  AnsiString r;
  r.reserve(Texto.size() + 16);
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    const char c = Texto[i];
    if (c != '\n') {
      r += c;
      continue;
    }
    if (i == 0 || Texto[i - 1] != ESC)
      r += '\r';
    else if (IsBematech())
      r.pop_back();  // ESC LF is a plain line feed to a Bematech
    r += '\n';
  }
  Texto = r;
}

void TVURuECFEscECF::AjustaLinhas(AnsiString& Texto, int MaxLinhas) {
  Texto = AjustarTextoColunas(Texto, fpColunas, MaxLinhas, IsBematech());
  if (!Texto.empty() && Texto.back() == '\n') Texto.back() = '\0';
}

void TVURuECFEscECF::EnviaConsumidor() {
  TVURuECFConsumidor& c = Consumidor();
  if (c.GetEnviado()) return;
  try {
    NovoComando(149);
    AdicionaConsumidor();
    EnviaComando("");
    c.SetEnviado(true);
  } catch (const std::exception&) {
    // The coupon goes on without the consumer printed; it stays not sent.
  }
}

std::string TVURuECFEscECF::AjustaDescricao(const std::string& Descricao) {
  return InicioTexto(RemoverAcentos(Descricao), 15);
}
