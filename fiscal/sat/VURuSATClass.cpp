#include "VURuSATClass.h"

#include "VURuPlataforma.h"
#include "VURuSAT.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

#include <filesystem>

EVURuSATErro::EVURuSATErro(const std::string& Msg) : Exception(TextoNativo(Msg)) {}

namespace {

const char* const kMsgDonoConfig = "Dono de TVURuSATConfig deve ser TVURuSAT";

TVURuSAT* DonoSAT(TComponent* AOwner, const char* Mensagem) {
  auto* sat = dynamic_cast<TVURuSAT*>(AOwner);
  if (!sat) throw EVURuSATErro(Mensagem);
  return sat;
}

constexpr TVURuCodigoEnum<TVURuSATStatusLan> kStatusLan[] = {{"CONECTADO", lanCONECTADO},
                                                            {"NAO_CONECTADO", lanNAO_CONECTADO}};
constexpr TVURuCodigoEnum<TVURuSATNivelBateria> kNivelBateria[] = {
    {"ALTO", batALTO}, {"MEDIO", batMEDIO}, {"BAIXO", batBAIXO}};
constexpr TVURuCodigoEnum<TVURuSATEstadoOperacao> kEstadoOperacao[] = {
    {"DESBLOQUEADO", opDESBLOQUEADO},
    {"BLOQUEIO_SEFAZ", opBLOQUEIO_SEFAZ},
    {"BLOQUEIO_CONTRIBUINTE", opBLOQUEIO_CONTRIBUINTE},
    {"BLOQUEIO_AUTONOMO", opBLOQUEIO_AUTONOMO},
    {"BLOQUEIO_DESATIVACAO", opBLOQUEIO_DESATIVACAO}};

int InteiroOuZero(const std::string& s) { return StrToIntDef(Trim(s), 0); }

}  // namespace

// ---- TVURuSATConfig ----

TVURuSATConfig::TVURuSATConfig(TComponent* AOwner) : TVURuComponent(AOwner), fsOwner(DonoSAT(AOwner, kMsgDonoConfig)) {
  Clear();
}

void TVURuSATConfig::Clear() {
  infCFe_versaoDadosEnt = 0.07;
  ide_CNPJ.clear();
  ide_numeroCaixa = 0;
  ide_tpAmb = taHomologacao;
  emit_CNPJ.clear();
  emit_IE.clear();
  emit_IM.clear();
  emit_cRegTrib = RTSimplesNacional;
  emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
  emit_indRatISSQN = irSim;
  ArqSchema.clear();
  fXmlSignLib = xsNone;
}

void TVURuSATConfig::SetEhUTF8(bool Value) {
  if (Value)
    PaginaDeCodigo = 65001;
  else if (PaginaDeCodigo == 65001)
    PaginaDeCodigo = 0;
}

void TVURuSATConfig::SetXmlSignLib(TSSLXmlSignLib Value) {
  fsOwner->SSL().SetSSLXmlSignLib(Value);
  fXmlSignLib = Value;
}

// ---- TVURuSATConfigArquivos ----

TVURuSATConfigArquivos::TVURuSATConfigArquivos(TComponent* AOwner)
    : TVURuComponent(AOwner), fsOwner(DonoSAT(AOwner, kMsgDonoConfig)) {
  Clear();
}

void TVURuSATConfigArquivos::Clear() {
  SalvarCFe = false;
  SalvarCFeCanc = false;
  SalvarEnvio = false;
  SepararPorCNPJ = false;
  SepararPorModelo = false;
  fSepararPorMes = false;
  fSepararPorDia = false;
  fPastaCFeVenda.clear();
  fPastaCFeCancelamento.clear();
  PrefixoArqCFe = "AD";
  PrefixoArqCFeCanc = "ADC";
}

void TVURuSATConfigArquivos::SetSepararPorMes(bool Value) {
  fSepararPorMes = Value;
  if (!Value) fSepararPorDia = false;
}

void TVURuSATConfigArquivos::SetSepararPorDia(bool Value) {
  fSepararPorDia = Value;
  if (Value) fSepararPorMes = true;
}

namespace {
std::string PastaOuPadrao(std::string& Pasta, const char* Padrao) {
  if (Pasta.empty()) Pasta = PastaAplicacao() + Padrao;
  return Pasta;
}
}  // namespace

std::string TVURuSATConfigArquivos::PastaCFeVenda() { return PastaOuPadrao(fPastaCFeVenda, "Vendas"); }
std::string TVURuSATConfigArquivos::PastaCFeCancelamento() {
  return PastaOuPadrao(fPastaCFeCancelamento, "Cancelamentos");
}
std::string TVURuSATConfigArquivos::PastaEnvio() { return PastaOuPadrao(fPastaEnvio, "Enviado"); }
void TVURuSATConfigArquivos::SetPastaCFeVenda(const std::string& Value) { fPastaCFeVenda = CaminhoSemBarra(Trim(Value)); }
void TVURuSATConfigArquivos::SetPastaCFeCancelamento(const std::string& Value) {
  fPastaCFeCancelamento = CaminhoSemBarra(Trim(Value));
}
void TVURuSATConfigArquivos::SetPastaEnvio(const std::string& Value) { fPastaEnvio = CaminhoSemBarra(Trim(Value)); }

std::string TVURuSATConfigArquivos::CalcPath(const std::string& APath, const std::string& CNPJ, TDateTime Data) {
  std::string pasta = APath.empty() ? PastaCFeVenda() : APath;
  auto nivel = [&pasta](const std::string& n) { pasta = CaminhoComBarra(pasta) + n; };
  std::string cnpj = CNPJ;
  if (SepararPorCNPJ) {
    cnpj = FiltrarDigitos(CNPJ);
    if (cnpj.empty()) cnpj = FiltrarDigitos(fsOwner->Config().emit_CNPJ);
    if (!cnpj.empty()) nivel(cnpj);
  }
  if (SepararPorModelo) nivel(fsOwner->GetNomeModeloCFe());
  if (SepararPorAno || fSepararPorMes || fSepararPorDia) {
    if (Data == 0) Data = Now();
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(Data, ano, mes, dia);
    const std::string a = PreencherNumeroZeros(ano, 4), m = PreencherNumeroZeros(mes, 2),
                      d = PreencherNumeroZeros(dia, 2);
    if (SepararPorAno) nivel(a);
    if (fSepararPorMes) {
      nivel(SepararPorAno ? m : a + m);
      if (fSepararPorDia) nivel(d);
    }
  }
  if (fsOwner->OnCalcPath) fsOwner->OnCalcPath(pasta, cnpj, Data);
  return CaminhoComBarra(pasta);
}

// ---- TVURuSATStatus ----

std::string TVURuSATStatus::StatusLanToStr(TVURuSATStatusLan t) { return ValorEnumParaCodigo(t, kStatusLan); }
std::string TVURuSATStatus::NivelBateriaToStr(TVURuSATNivelBateria t) { return ValorEnumParaCodigo(t, kNivelBateria); }
std::string TVURuSATStatus::EstadoOperacaoToStr(TVURuSATEstadoOperacao t) {
  return ValorEnumParaCodigo(t, kEstadoOperacao);
}
TVURuSATStatusLan TVURuSATStatus::StrToStatusLan(bool&, const std::string& s) {
  return AnsiUpperCase(s) == "CONECTADO" ? lanCONECTADO : lanNAO_CONECTADO;
}
TVURuSATNivelBateria TVURuSATStatus::StrToNivelBateria(bool& ok, const std::string& s) {
  return CodigoParaValorEnum(ok, s, kNivelBateria);
}
TVURuSATEstadoOperacao TVURuSATStatus::StrToEstadoOperacao(bool& ok, const std::string& s) {
  return CodigoParaValorEnum(ok, s, kEstadoOperacao);
}

// ---- TVURuSATResposta ----

void TVURuSATResposta::Clear() {
  fRetornoStr.clear();
  fRetornoLst.Clear();
  numeroSessao = codigoDeRetorno = codigoDeErro = codigoSEFAZ = 0;
  mensagemRetorno.clear();
  mensagemSEFAZ.clear();
}

void TVURuSATResposta::SetRetornoStr(const std::string& Value) {
  Clear();
  fRetornoStr = Value;
  if (!Value.empty()) {
    std::size_t ini = 0;
    for (std::size_t p = Value.find('|'); p != std::string::npos; p = Value.find('|', ini)) {
      fRetornoLst.Add(Value.substr(ini, p - ini));
      ini = p + 1;
    }
    fRetornoLst.Add(Value.substr(ini));
  }
  const int n = fRetornoLst.Count();
  if (n > 1) {
    numeroSessao = InteiroOuZero(fRetornoLst[0]);
    codigoDeRetorno = InteiroOuZero(fRetornoLst[1]);
  }
  int k = 2;
  if (n >= 3) {
    const std::string erro = Trim(fRetornoLst[2]);
    if (erro.size() == 4 && SoDigitos(erro)) {
      codigoDeErro = StrToInt(erro);
      k = 3;
    }
  }
  if (n > k + 2) {
    mensagemRetorno = Trim(fRetornoLst[k]);
    codigoSEFAZ = InteiroOuZero(fRetornoLst[k + 1]);
    mensagemSEFAZ = Trim(fRetornoLst[k + 2]);
  } else {
    mensagemRetorno = Value;
  }
}

// ---- TVURuSATClass ----

TVURuSATClass::TVURuSATClass(TComponent* AOwner)
    : TVURuComponent(AOwner), fpOwner(DonoSAT(AOwner, "Essa Classe deve ser instanciada por TVURuSAT")) {}

// A derived driver releases its own bindings in its destructor; what is left
// here is the library itself.
TVURuSATClass::~TVURuSATClass() { TVURuSATClass::UnbindDLLFunctions(); }

std::string TVURuSATClass::NomeDLL() const { return fpOwner->NomeDLL(); }
std::string TVURuSATClass::codigoDeAtivacao() const { return fpOwner->codigoDeAtivacao(); }
int TVURuSATClass::numeroSessao() const { return fpOwner->numeroSessao(); }

void TVURuSATClass::ErroAbstract(const std::string& NomeProcedure) const {
  throw EVURuSATErro("Procedure: " + NomeProcedure + " \r\n não implementada para o SAT: " + ModeloStr() +
                     "\r\n\r\nAjude no desenvolvimento do VURuSAT. \r\nAcesse nosso Forum em: " + kVURuForum);
}

void TVURuSATClass::LoadDLLFunctions() { ErroAbstract("LoadDLLFunctions"); }
void TVURuSATClass::UnbindDLLFunctions() {
  for (const std::string& lib : fpReferenciasDLL) DescarregarDLL(lib);
  fpReferenciasDLL.clear();
}

void TVURuSATClass::BindDLLFunction(const std::string& FunctionName, void** Ponteiro) {
  if (*Ponteiro) return;
  const std::string lib = NomeDLL();
  // With no library named, dlopen would search for an empty name and the
  // message would end with nothing: say which setting is empty.
  if (Trim(lib).empty())
    throw EVURuSATErro("Erro ao carregar a função: " + FunctionName +
                       ": nenhuma biblioteca do SAT configurada (\"Caminho DLL\" está vazio)");
  // A bare name is left to the loader's search; a name with a folder must exist.
  if (lib.find_first_of("/\\") != std::string::npos) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(lib, ec)) throw EVURuSATErro("Arquivo não encontrado: " + lib);
  }
  void* p = nullptr;
  TModuloDLL modulo = nullptr;
  const bool achou = CarregarFuncaoDLLHandle(lib, FunctionName, p, modulo);
  if (modulo) fpReferenciasDLL.push_back(lib);
  if (!achou || !p) {
    *Ponteiro = nullptr;
    throw EVURuSATErro("Erro ao carregar a função: " + FunctionName + " na Biblioteca: " + lib);
  }
  *Ponteiro = p;
}

std::string TVURuSATClass::AssociarAssinatura(const std::string&, const std::string&) {
  ErroAbstract("AssociarAssinatura");
}
std::string TVURuSATClass::AtivarSAT(int, const std::string&, int) { ErroAbstract("AtivarSAT"); }
std::string TVURuSATClass::AtualizarSoftwareSAT() { ErroAbstract("AtualizarSoftwareSAT"); }
std::string TVURuSATClass::BloquearSAT() { ErroAbstract("BloquearSAT"); }
std::string TVURuSATClass::CancelarUltimaVenda(const std::string&, const std::string&) {
  ErroAbstract("CancelarUltimaVenda");
}
std::string TVURuSATClass::ComunicarCertificadoICPBRASIL(const std::string&) {
  ErroAbstract("ComunicarCertificadoICPBRASIL");
}
std::string TVURuSATClass::ConfigurarInterfaceDeRede(const std::string&) { ErroAbstract("ConfigurarInterfaceDeRede"); }
std::string TVURuSATClass::ConsultarNumeroSessao(int) { ErroAbstract("ConsultarNumeroSessao"); }
std::string TVURuSATClass::ConsultarSAT() { ErroAbstract("ConsultarSAT"); }
std::string TVURuSATClass::ConsultarStatusOperacional() { ErroAbstract("ConsultarStatusOperacional"); }
std::string TVURuSATClass::DesbloquearSAT() { ErroAbstract("DesbloquearSAT"); }
std::string TVURuSATClass::EnviarDadosVenda(const std::string&) { ErroAbstract("EnviarDadosVenda"); }
std::string TVURuSATClass::ExtrairLogs() { ErroAbstract("ExtrairLogs"); }
std::string TVURuSATClass::TesteFimAFim(const std::string&) { ErroAbstract("TesteFimAFim"); }
std::string TVURuSATClass::TrocarCodigoDeAtivacao(const std::string&, int, const std::string&) {
  ErroAbstract("TrocarCodigoDeAtivacao");
}
