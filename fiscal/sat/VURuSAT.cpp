// The SAT component: settings, lifecycle, the command frame and the archive.
// The commands themselves are in VURuSATComandos.cpp.
#include "VURuSAT.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "VURuMail.h"
#include "VURuPlataforma.h"
#include "VURuSATDinamico.h"
#include "VURuSATExtratoClass.h"
#include "VURuSATMFe_integrador.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {
std::string Fmt(const char* Formato, long long a, long long b = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, Formato, a, b);
  return buf;
}
}  // namespace

TVURuSAT::TVURuSAT(TComponent* AOwner) : TVURuComponent(AOwner) {
  fsConfig = std::make_unique<TVURuSATConfig>(this);
  fsConfig->Name = "VURuSATConfig";
  fsConfigArquivos = std::make_unique<TVURuSATConfigArquivos>(this);
  fsConfigArquivos->Name = "VURuSATConfigArquivos";
  fsSATClass = std::make_unique<TVURuSATClass>(this);
  PrefixoCFe = "CFe";
}

TVURuSAT::~TVURuSAT() {
  // The driver goes while the settings it reads (the library name) still stand.
  fsSATClass.reset();
  SetExtrato(nullptr);
  SetMAIL(nullptr);
  SetIntegrador(nullptr);
}

// ---- Settings ----

void TVURuSAT::SetModelo(TVURuSATModelo Value) {
  if (Value == fsModelo) return;
  if (fsInicializado) throw EVURuSATErro("Não é possível mudar o Modelo com o SAT Inicializado");
  if (Value == mfe_Integrador_XML && !fsIntegrador)
    throw EVURuSATErro("Componente VURuIntegrador não atribuido a VURuSAT");
  fsSATClass.reset();
  switch (Value) {
    case satDinamico_cdecl: fsSATClass = std::make_unique<TVURuSATDinamico_cdecl>(this); break;
    case satDinamico_stdcall: fsSATClass = std::make_unique<TVURuSATDinamico_stdcall>(this); break;
    case mfe_Integrador_XML: fsSATClass = std::make_unique<TVURuSATMFe_integrador_XML>(this); break;
    default: fsSATClass = std::make_unique<TVURuSATClass>(this); break;
  }
  fsModelo = Value;
}

void TVURuSAT::SetNomeDLL(const std::string& Value) {
  if (Value == fsNomeDLL) return;
  std::string nome = Trim(Value);
  if (nome.empty() || nome.back() == '/' || nome.back() == '\\') nome = CaminhoComBarra(nome) + "SAT.DLL";
  fsNomeDLL = nome;
}

void TVURuSAT::SetExtrato(TVURuSATExtratoClass* Value) {
  if (Value == fsExtrato) return;
  TVURuSATExtratoClass* antigo = fsExtrato;
  fsExtrato = Value;
  if (antigo) {
    RemoveFreeNotification(antigo);
    if (antigo->VURuSAT() == this) antigo->SetVURuSAT(nullptr);
  }
  if (Value) {
    FreeNotification(Value);
    if (Value->VURuSAT() != this) Value->SetVURuSAT(this);
  }
}

void TVURuSAT::SetMAIL(TVURuMail* Value) {
  if (Value == fsMAIL) return;
  if (fsMAIL) RemoveFreeNotification(fsMAIL);
  fsMAIL = Value;
  if (Value) FreeNotification(Value);
}

void TVURuSAT::SetIntegrador(TVURuIntegrador* Value) {
  if (Value == fsIntegrador) return;
  if (fsIntegrador) RemoveFreeNotification(fsIntegrador);
  fsIntegrador = Value;
  if (Value) FreeNotification(Value);
}

void TVURuSAT::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == fsExtrato) fsExtrato = nullptr;
  if (AComponent == fsMAIL) fsMAIL = nullptr;
  if (AComponent == fsIntegrador) {
    fsIntegrador = nullptr;
    // The MF-e driver holds the integrator too: it must not call a freed one.
    if (auto* mfe = dynamic_cast<TVURuSATMFe_integrador_XML*>(fsSATClass.get())) mfe->IntegradorLiberado();
  }
}

AnsiString TVURuSAT::codigoDeAtivacao() const {
  AnsiString chave;
  if (OnGetcodigoDeAtivacao) OnGetcodigoDeAtivacao(chave);
  return chave;
}

AnsiString TVURuSAT::signAC() const {
  AnsiString chave;
  if (OnGetsignAC) OnGetsignAC(chave);
  return chave;
}

// ---- Lifecycle ----

void TVURuSAT::SetInicializado(bool Value) {
  if (Value)
    Inicializar();
  else
    DesInicializar();
}

void TVURuSAT::Inicializar() {
  if (fsInicializado) return;
  if (fsModelo == satNenhum) throw EVURuSATErro("Modelo de SAT não definido");
  fsSATClass->Inicializar();
  fsGerador.seed(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  DoLog("VURuSAT.Inicializado");
  fsInicializado = true;
  fsAguardandoResposta = false;
  PrefixoCFe = "CFe";
  if (fsConfig->infCFe_versaoDadosEnt <= 0) fsConfig->infCFe_versaoDadosEnt = VerificarVersaoSAT(0);
}

void TVURuSAT::DesInicializar() {
  if (!fsInicializado) return;
  fsSATClass->DesInicializar();
  DoLog("VURuSAT.DesInicializado");
  fsInicializado = false;
  fsStatus.Clear();
  fsResposta.Clear();
  fsRede.Clear();
}

int TVURuSAT::GerarnumeroSessao() {
  constexpr int kLimite = 999999;
  fsnumeroSessao = fsAleatorio ? fsAleatorio(kLimite) : std::uniform_int_distribution<int>(0, kLimite - 1)(fsGerador);
  if (OnGetNumeroSessao) OnGetNumeroSessao(fsnumeroSessao);
  return fsnumeroSessao;
}

void TVURuSAT::InicializaCFe(VURuCFe::TCFe* ACFe) {
  VURuCFe::TCFe& c = ACFe ? *ACFe : fsCFe;
  c.Clear();
  c.ide.CNPJ = fsConfig->ide_CNPJ;
  c.ide.tpAmb = fsConfig->ide_tpAmb;
  c.ide.numeroCaixa = fsConfig->ide_numeroCaixa;
  c.ide.signAC = signAC();
  c.ide.modelo = 59;
  c.Emit.CNPJ = fsConfig->emit_CNPJ;
  c.Emit.IE = fsConfig->emit_IE;
  c.Emit.IM = fsConfig->emit_IM;
  c.Emit.cRegTrib = fsConfig->emit_cRegTrib;
  c.Emit.cRegTribISSQN = fsConfig->emit_cRegTribISSQN;
  c.Emit.indRatISSQN = fsConfig->emit_indRatISSQN;
  // A layout version, not money: four places, the nearest.
  c.infCFe.versaoDadosEnt = Currency::FromRaw(std::llround(fsConfig->infCFe_versaoDadosEnt * Currency::kScale));
}

void TVURuSAT::CFe2CFeCanc() {
  fsCFeCanc.Clear();
  fsCFeCanc.infCFe.versao = fsCFe.infCFe.versao;
  fsCFeCanc.infCFe.chCanc = PrefixoCFe + fsCFe.infCFe.ID;
  fsCFeCanc.infCFe.SetdEmi(fsCFe.ide.dEmi());
  fsCFeCanc.infCFe.SethEmi(fsCFe.ide.hEmi());
  fsCFeCanc.ide.CNPJ = fsCFe.ide.CNPJ;
  fsCFeCanc.ide.signAC = fsCFe.ide.signAC;
  fsCFeCanc.ide.numeroCaixa = fsCFe.ide.numeroCaixa;
  fsCFeCanc.Dest.CNPJCPF = fsCFe.Dest.CNPJCPF;
}

bool TVURuSAT::ValidarDadosVenda(const AnsiString& dadosVenda, std::string& msgErro) {
  msgErro.clear();
  if (fsConfig->ArqSchema.empty()) throw EVURuSATErro("Config.ArqSchema não informado");
  if (Trim(dadosVenda).empty()) throw EVURuSATErro("Parâmetro: \"dadosVenda\" não informado");
  fsSSL.SetSSLXmlSignLib(fsConfig->XmlSignLib());
  return fsSSL.Validar(dadosVenda, fsConfig->ArqSchema, msgErro);
}

double TVURuSAT::VerificarVersaoSAT(double VersaoLayout) {
  ConsultarStatusOperacional();
  if (fsResposta.codigoDeRetorno != 10000) throw EVURuSATErro("VerificarVersaoSAT: Erro ao ConsultarStatusOperacional");
  // The device writes its layout with a decimal point ("00.08").
  TFormatSettings ponto = FormatSettings;
  ponto.DecimalSeparator = '.';
  const double versao = StrToFloatDef(Trim(fsStatus.VER_LAYOUT), -1, ponto);
  if (versao <= 0) throw EVURuSATErro("VerificarVersaoSAT: Falha ao ler versão do SAT");
  if (VersaoLayout > 0 && versao < VersaoLayout)
    throw EVURuSATErro("VerificarVersaoSAT: SAT não suporta a versão [" + FormatFloat("0.00", VersaoLayout) + "]");
  return versao;
}

// ---- Receipts ----

void TVURuSAT::ImprimirExtrato() {
  if (!fsExtrato) throw EVURuSATErro("Nenhum componente \"VURuSATExtrato\" associado");
  if (fsCFe.infCFe.ID.empty()) throw EVURuSATErro("Nenhum CFe carregado na memória");
  fsExtrato->ImprimirExtrato();
}

void TVURuSAT::ImprimirExtratoResumido() {
  if (!fsExtrato) throw EVURuSATErro("Nenhum componente \"VURuSATExtrato\" associado");
  if (fsCFe.infCFe.ID.empty()) throw EVURuSATErro("Nenhum CFe carregado na memória");
  fsExtrato->ImprimirExtratoResumido();
}

void TVURuSAT::ImprimirExtratoCancelamento() {
  if (!fsExtrato) throw EVURuSATErro("Nenhum componente \"VURuSATExtrato\" associado");
  if (fsCFeCanc.infCFe.ID.empty() && fsCFe.infCFe.ID.empty())
    throw EVURuSATErro("Nenhum CFeCanc ou CFe carregado na memória");
  fsExtrato->ImprimirExtratoCancelamento();
}

// ---- Archive ----

std::string TVURuSAT::CalcCFeNomeArq(const std::string& Pasta, const std::string& NomeArquivo,
                                     const std::string& Sufixo, const std::string& Extensao) {
  const std::string pasta = fsConfigArquivos->CalcPath(Pasta, fsCFe.Emit.CNPJ, fsCFe.ide.dEmi());
  std::filesystem::create_directories(pasta);
  const std::string nome = NomeArquivo.empty() ? fsConfigArquivos->PrefixoArqCFe + fsCFe.infCFe.ID : NomeArquivo;
  return pasta + nome + Sufixo + Extensao;
}

std::string TVURuSAT::CalcCFeCancNomeArq(const std::string& Pasta, const std::string& NomeArquivo,
                                         const std::string& Sufixo, const std::string& Extensao) {
  const std::string pasta = fsConfigArquivos->CalcPath(Pasta, fsCFeCanc.Emit.CNPJ, fsCFeCanc.ide.dEmi());
  std::filesystem::create_directories(pasta);
  std::string nome = NomeArquivo;
  if (nome.empty())
    nome = fsConfigArquivos->PrefixoArqCFeCanc +
           (fsCFeCanc.infCFe.ID.empty() ? FiltrarDigitos(fsCFeCanc.infCFe.chCanc) : fsCFeCanc.infCFe.ID);
  return pasta + nome + Sufixo + Extensao;
}

void TVURuSAT::GravarArquivo(const std::string& NomeArquivo, const std::string& Texto) {
  GravarArquivoInteiro(NomeArquivo, Texto, true);
}

void TVURuSAT::DoLog(const std::string& AString) {
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(AString, tratado);
  if (tratado || ArqLOG.empty()) return;
  AnexarLinhaLog(ArqLOG, TextoParaBytesAnsi(FormatDateTime("dd/mm/yy hh:nn:ss:zzz", Now()) + " - " + AString));
}

// ---- E-mail ----

void TVURuSAT::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& NomeArq,
                           const TStringList* sMensagem, const TStringList* sCC, const TStringList* Anexos,
                           std::istream* StreamCFe) {
  if (!fsMAIL) throw EVURuSATErro("Componente VURuMail não associado");
  fsMAIL->Clear();
  fsMAIL->AddAddress(sPara);
  fsMAIL->Subject = sAssunto;
  if (sMensagem) {
    fsMAIL->Body().SetText(sMensagem->Text());
    fsMAIL->AltBody().SetText(RemoverTags(sMensagem->Text()));
  }
  if (StreamCFe) fsMAIL->AddAttachment(StreamCFe, NomeArq);
  if (Anexos)
    for (const std::string& anexo : Anexos->Lines) fsMAIL->AddAttachment(anexo);
  if (sCC)
    for (const std::string& copia : sCC->Lines) fsMAIL->AddCC(copia);
  fsMAIL->Send();
}

void TVURuSAT::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem,
                           const TStringList* sCC, const TStringList* Anexos) {
  if (!fsMAIL) throw EVURuSATErro("Componente VURuMail não associado");
  if (fsCFe.XMLOriginal().empty()) fsCFe.GerarXML(false);
  std::stringstream cfe(fsCFe.XMLOriginal());
  TStringList anexos;
  if (Anexos) anexos.Lines = Anexos->Lines;
  EnviarEmail(sPara, sAssunto, fsConfigArquivos->PrefixoArqCFe + fsCFe.infCFe.ID + ".xml", sMensagem, sCC, &anexos,
              &cfe);
}

// ---- Command frame ----

void TVURuSAT::SetAguardandoResposta(bool Value) {
  fsAguardandoResposta = Value;
  if (OnAguardandoRespostaChange) OnAguardandoRespostaChange(this);
}

void TVURuSAT::IniciaComando() {
  if (!fsInicializado) throw EVURuSATErro("VURuSAT não foi inicializado corretamente");
  if (fsAguardandoResposta) throw EVURuSATErro(Fmt("SAT ocupado!\r\nAguardando resposta da sessão %lld", fsnumeroSessao));
  fsSessaoAVerificar = 0;
  fsCFeIlegivel = false;
  GerarnumeroSessao();
  fsRespostaComando.clear();
  DoLog("NumeroSessao: " + std::to_string(fsnumeroSessao) +
        (fsComandoLog.empty() ? std::string() : " - Comando: " + fsComandoLog));
  SetAguardandoResposta(true);
}

bool TVURuSAT::FinalizaComando(const std::string& Retorno) {
  // The device writes in its own code page; 0 is the ANSI one.
  fsRespostaComando = PaginaCodigoParaWide(Retorno, fsConfig->PaginaDeCodigo);
  SetAguardandoResposta(false);
  fsComandoLog.clear();
  DoLog("NumeroSessao: " + std::to_string(fsnumeroSessao) +
        (fsRespostaComando.empty() ? std::string() : " - Resposta:" + fsRespostaComando));
  fsResposta.SetRetornoStr(fsRespostaComando);

  const int sessao = fsResposta.numeroSessao;
  if (sessao != fsnumeroSessao) {
    if (fsSessaoAVerificar > 0 && sessao == fsSessaoAVerificar) {
      DoLog(Fmt("   Sessao [%lld] recuperada com sucesso", fsSessaoAVerificar));
    } else {
      const std::string erro = Fmt("ERRO: Sessao retornada pelo SAT [%lld], diferente da enviada [%lld].", sessao,
                                   fsnumeroSessao);
      DoLog("   " + erro);
      if (ValidarNumeroSessaoResposta) {
        ++fsErrosSessaoCount;
        if (fsErrosSessaoCount > NumeroTentativasValidarSessao) throw EVURuSATErro(erro);
        const int aRecuperar = fsSessaoAVerificar != 0 ? fsSessaoAVerificar : fsnumeroSessao;
        DoLog(Fmt("   Consultando Sessao [%lld], tentativa: %lld", aRecuperar, fsErrosSessaoCount));
        ConsultarNumeroSessao(aRecuperar);
        return true;
      }
    }
  } else if (fsResposta.codigoDeRetorno == 11003 && fsSessaoAVerificar > 0 && fsErrosSessaoCount > 0) {
    throw EVURuSATErro(Fmt("ERRO: SAT nao respondeu a sessao [%lld]", fsSessaoAVerificar));
  }
  fsErrosSessaoCount = 0;
  if (OnMensagemSEFAZ && (fsResposta.codigoSEFAZ > 0 || !fsResposta.mensagemSEFAZ.empty()))
    OnMensagemSEFAZ(fsResposta.codigoSEFAZ, fsResposta.mensagemSEFAZ);
  return false;
}

void TVURuSAT::ExigirCampo(const char* Comando, int Campo) const {
  if (fsResposta.RetornoLst().Count() > Campo) return;
  throw EVURuSATErro(std::string(Comando) + ": resposta do SAT incompleta, sem o campo " + std::to_string(Campo) +
                     " (" + std::to_string(fsResposta.RetornoLst().Count()) + " campos)");
}
