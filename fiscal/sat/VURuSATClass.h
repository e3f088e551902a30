#pragma once
// What the SAT component owns besides its documents: the fiscal settings put in
// every CF-e, the archive options with the rule that names archive folders, the
// device's operational status, the decoded reply of the last command, the
// exception of every SAT unit, and the contract of the drivers that carry the
// fifteen commands to a device (the manufacturer's library or the MF-e
// integrator). A driver returns the device's reply untouched: framing, decoding
// and the session check belong to the component.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VURuBase.h"
#include "VURuConversao.h"
#include "VURuDFeSSLClasses.h"  // TSSLXmlSignLib
#include "VURuTypes.h"

class TVURuSAT;

class EVURuSATErro : public Exception {
 public:
  explicit EVURuSATErro(const std::string& Msg);
};

// ---- Settings ----

class TVURuSATConfig : public TVURuComponent {
 public:
  explicit TVURuSATConfig(TComponent* AOwner);

  double infCFe_versaoDadosEnt = 0.07;
  std::string ide_CNPJ;
  int ide_numeroCaixa = 0;
  TVURuTipoAmbiente ide_tpAmb = taHomologacao;
  std::string emit_CNPJ;
  std::string emit_IE;
  std::string emit_IM;
  TVURuRegTrib emit_cRegTrib = RTSimplesNacional;
  TVURuRegTribISSQN emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
  TVURuindRatISSQN emit_indRatISSQN = irSim;
  // The code page the device's replies are written in: 0 the ANSI page, 65001 UTF-8.
  std::uint16_t PaginaDeCodigo = 0;
  std::string ArqSchema;

  bool EhUTF8() const { return PaginaDeCodigo == 65001; }
  void SetEhUTF8(bool Value);
  TSSLXmlSignLib XmlSignLib() const { return fXmlSignLib; }
  // Switches the owner's security back end first, so a refused library is
  // never recorded as the one in use.
  void SetXmlSignLib(TSSLXmlSignLib Value);

  void Clear();

 private:
  TVURuSAT* fsOwner;
  TSSLXmlSignLib fXmlSignLib = xsNone;
};

class TVURuSATConfigArquivos : public TVURuComponent {
 public:
  explicit TVURuSATConfigArquivos(TComponent* AOwner);

  bool SalvarCFe = false;
  bool SalvarCFeCanc = false;
  bool SalvarEnvio = false;
  bool SepararPorCNPJ = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;  // Clear leaves it

  bool SepararPorMes() const { return fSepararPorMes; }
  void SetSepararPorMes(bool Value);  // off also turns the day level off
  bool SepararPorDia() const { return fSepararPorDia; }
  void SetSepararPorDia(bool Value);  // on also turns the month level on

  // An empty folder reads as the program folder followed by its default name,
  // which is then kept.
  std::string PastaCFeVenda();
  void SetPastaCFeVenda(const std::string& Value);
  std::string PastaCFeCancelamento();
  void SetPastaCFeCancelamento(const std::string& Value);
  std::string PastaEnvio();
  void SetPastaEnvio(const std::string& Value);  // Clear leaves it

  std::string PrefixoArqCFe = "AD";
  std::string PrefixoArqCFeCanc = "ADC";

  // The archive folder of a document of that CNPJ and date, ending in "/". It is
  // not created here.
  std::string CalcPath(const std::string& APath, const std::string& CNPJ, TDateTime Data);

  void Clear();

 private:
  TVURuSAT* fsOwner;
  bool fSepararPorMes = false;
  bool fSepararPorDia = false;
  std::string fPastaCFeVenda, fPastaCFeCancelamento, fPastaEnvio;
};

// ---- Status ----

enum TVURuSATStatusLan { lanCONECTADO, lanNAO_CONECTADO };
enum TVURuSATNivelBateria { batALTO, batMEDIO, batBAIXO };
enum TVURuSATEstadoOperacao {
  opDESBLOQUEADO,
  opBLOQUEIO_SEFAZ,
  opBLOQUEIO_CONTRIBUINTE,
  opBLOQUEIO_AUTONOMO,
  opBLOQUEIO_DESATIVACAO
};

class TVURuSATStatus {
 public:
  TVURuSATStatus() { Clear(); }

  std::string NSERIE;
  std::string LAN_MAC;
  TVURuSATStatusLan STATUS_LAN = lanCONECTADO;
  TVURuSATNivelBateria NIVEL_BATERIA = batALTO;
  std::string MT_TOTAL, MT_USADA;
  TDateTime DH_ATUAL = 0;
  std::string VER_SB, VER_LAYOUT, ULTIMO_CFe, LISTA_INICIAL, LISTA_FINAL;
  TDateTime DH_CFe = 0, DH_ULTIMA = 0, CERT_EMISSAO = 0, CERT_VENCIMENTO = 0;
  TVURuSATEstadoOperacao ESTADO_OPERACAO = opDESBLOQUEADO;

  void Clear() { *this = TVURuSATStatus(0); }

  static std::string StatusLanToStr(TVURuSATStatusLan t);
  static std::string NivelBateriaToStr(TVURuSATNivelBateria t);
  static std::string EstadoOperacaoToStr(TVURuSATEstadoOperacao t);
  // Only "CONECTADO" (any case) is connected; ok is left as it is.
  static TVURuSATStatusLan StrToStatusLan(bool& ok, const std::string& s);
  static TVURuSATNivelBateria StrToNivelBateria(bool& ok, const std::string& s);
  static TVURuSATEstadoOperacao StrToEstadoOperacao(bool& ok, const std::string& s);

 private:
  explicit TVURuSATStatus(int) {}
};

// ---- Reply ----

// A reply of the device: fields separated by "|" with no quoting, blanks and
// empty fields kept. Decoding never raises.
class TVURuSATResposta {
 public:
  TVURuSATResposta() { Clear(); }

  const std::string& RetornoStr() const { return fRetornoStr; }
  void SetRetornoStr(const std::string& Value);
  const TStringList& RetornoLst() const { return fRetornoLst; }

  int numeroSessao = 0;
  int codigoDeRetorno = 0;
  int codigoDeErro = 0;
  std::string mensagemRetorno;
  int codigoSEFAZ = 0;
  std::string mensagemSEFAZ;

  void Clear();

 private:
  std::string fRetornoStr;
  TStringList fRetornoLst;
};

// ---- Driver contract ----

// The base class is also the driver of no model: every command refuses.
class TVURuSATClass : public TVURuComponent {
 public:
  explicit TVURuSATClass(TComponent* AOwner);
  ~TVURuSATClass() override;

  virtual std::string ModeloStr() const { return fpModeloStr; }
  virtual void LoadDLLFunctions();
  virtual void UnbindDLLFunctions();
  // Binds one export of the owner's library into Ponteiro (left alone when it
  // is already bound).
  virtual void BindDLLFunction(const std::string& FunctionName, void** Ponteiro);
  virtual void Inicializar() { LoadDLLFunctions(); }
  virtual void DesInicializar() { UnbindDLLFunctions(); }

  virtual std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs);
  virtual std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF);
  virtual std::string AtualizarSoftwareSAT();
  virtual std::string BloquearSAT();
  virtual std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento);
  virtual std::string ComunicarCertificadoICPBRASIL(const std::string& certificado);
  virtual std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao);
  virtual std::string ConsultarNumeroSessao(int cNumeroDeSessao);
  virtual std::string ConsultarSAT();
  virtual std::string ConsultarStatusOperacional();
  virtual std::string DesbloquearSAT();
  virtual std::string EnviarDadosVenda(const std::string& dadosVenda);
  virtual std::string ExtrairLogs();
  virtual std::string TesteFimAFim(const std::string& dadosVenda);
  virtual std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                             const std::string& novoCodigo);

 protected:
  // The owner's state at the moment of the call.
  std::string NomeDLL() const;
  std::string codigoDeAtivacao() const;
  int numeroSessao() const;
  TVURuSAT* fpOwner;
  std::string fpModeloStr = "Não Definido";
  // The references this driver took on libraries, by name: each look-up takes
  // one, and unbinding gives back exactly those, never one that another user
  // of the same library holds.
  std::vector<std::string> fpReferenciasDLL;

  [[noreturn]] void ErroAbstract(const std::string& NomeProcedure) const;
};

// The forum named at the end of the not-implemented message.
inline constexpr const char* kVURuForum = "https://forum.quorvi.com.br";
