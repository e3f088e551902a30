#pragma once
// TVURuBAL: the scale component. It owns a device port, one driver chosen by the
// scale model and a monitoring timer. A read gives the weight in kilograms or
// one of the codes of VURuBALProtocolos.h, as the result and through OnLePeso.
//
// TVURuBALClass is the contract every model's driver fulfils and is itself the
// generic driver. A driver does the request, read and wait steps the way its
// model's row says (request bytes, weighing and reading modes), and the row's
// pure functions tell when a reply is complete and what it weighs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VURuBALProtocolos.h"
#include "VURuBase.h"

class TVURuDevice;
class TVURuBAL;

// Peso: kilograms or a code; Resposta: the reply as received.
using TVURuBALLePeso = std::function<void(double Peso, const AnsiString& Resposta)>;

class TVURuBALClass : public TObject {
 public:
  // The generic driver. Only a TVURuBAL may own a driver.
  explicit TVURuBALClass(TObject* AOwner);

  virtual double EsperarPeso(int MillisecTimeOut, bool ReenviarPedido);
  virtual void Ativar();
  virtual void Desativar();
  virtual void SolicitarPeso();
  virtual void LeSerial(int MillisecTimeOut);
  virtual double LePeso(int MillisecTimeOut);
  virtual double InterpretarRepostaPeso(const AnsiString& aResposta);

  const std::string& GetModeloStr() const { return fpModeloStr; }
  bool GetAtivo() const { return fpAtivo; }
  void SetAtivo(bool Value) { Value ? Ativar() : Desativar(); }
  const std::string& GetArqLOG() const { return fpArqLOG; }
  void SetArqLOG(const std::string& Value) { fpArqLOG = Value; }
  int GetPosIni() const { return fpPosIni; }
  void SetPosIni(int Value);
  int GetPosFim() const { return fpPosFim; }
  void SetPosFim(int Value);
  const AnsiString& GetUltimaResposta() const { return fpUltimaResposta; }
  double GetUltimoPesoLido() const { return fpUltimoPesoLido; }

  // Whether a caller set the field position (a model change carries only that,
  // so a driver's own position survives it).
  bool PosIniDefinida() const { return fPosIniDefinida; }
  bool PosFimDefinida() const { return fPosFimDefinida; }
  const TVURuBALProtocolo& Protocolo() const { return *fProtocolo; }

 protected:
  TVURuBALClass(TObject* AOwner, TVURuBALModelo Modelo);

  void GravaLog(const AnsiString& Texto, bool Traduz = false);
  // One reply: the first packet within the time-out (a time-out raises), then
  // more until the protocol says the reply is complete or the time is up.
  AnsiString LerResposta(int MillisecTimeOut);
  // The interpretation of a read: the weight, and the frame the protocol keeps
  // as the last reply.
  double InterpretarLeitura();
  void LerLinhas(int MillisecTimeOut, int Quantidade);
  void LerLibratek(int MillisecTimeOut);
  void Pedir(const AnsiString& Pedido, bool Limpar);

  TVURuDevice* fpDevice;
  bool fpAtivo = false;
  std::string fpModeloStr;
  double fpUltimoPesoLido = 0;
  AnsiString fpUltimaResposta;
  std::string fpArqLOG;
  std::int32_t fpPosIni = 0;
  std::int32_t fpPosFim = 0;
  // What the protocol keeps between replies (divisor, protocol name).
  TVURuBALContexto fpEstado;

 private:
  const TVURuBALProtocolo* fProtocolo;
  bool fPosIniDefinida = false;
  bool fPosFimDefinida = false;
};

class TVURuThreadTimer;

class TVURuBAL : public TVURuComponent {
 public:
  explicit TVURuBAL(TComponent* AOwner = nullptr);
  ~TVURuBAL() override;

  virtual void MonitorarTimer(TObject* Sender);
  virtual double InterpretarRepostaPeso(const AnsiString& aResposta);

  void Ativar();
  void Desativar();
  bool GetAtivo() const { return fsAtivo; }
  void SetAtivo(bool Value) { Value ? Ativar() : Desativar(); }
  // Opens the port when closed, weighs, raises OnLePeso and leaves the active
  // and monitoring states as it found them.
  double LePeso(int MillisecTimeOut = 3000);
  void SolicitarPeso();

  TVURuBALModelo GetModelo() const { return fsModelo; }
  // Re-creates the driver, which resets the serial parameters: set them after.
  void SetModelo(TVURuBALModelo Value);
  const std::string& GetModeloStr() const;
  const std::string& GetPorta() const;
  void SetPorta(const std::string& Value);
  int GetIntervalo() const { return fsIntervalo; }
  void SetIntervalo(int Value);
  bool GetMonitorarBalanca() const { return fsMonitorarBalanca; }
  void SetMonitorarBalanca(bool Value);
  const std::string& GetArqLOG() const;
  void SetArqLOG(const std::string& Value);
  int GetPosIni() const;
  void SetPosIni(int Value);
  int GetPosFim() const;
  void SetPosFim(int Value);
  const TVURuBALLePeso& GetOnLePeso() const { return fsOnLePeso; }
  void SetOnLePeso(TVURuBALLePeso Value) { fsOnLePeso = std::move(Value); }

  double GetUltimoPesoLido() const;
  const AnsiString& GetUltimaResposta() const;
  TVURuDevice* GetDevice() const { return fsDevice.get(); }
  TVURuBALClass* GetBAL() const { return fsBAL.get(); }

 private:
  std::unique_ptr<TVURuDevice> fsDevice;
  std::unique_ptr<TVURuThreadTimer> fsTimer;
  bool fsAtivo = false;
  TVURuBALModelo fsModelo = balNenhum;
  std::unique_ptr<TVURuBALClass> fsBAL;
  TVURuBALLePeso fsOnLePeso;
  bool fsMonitorarBalanca = false;
  std::int32_t fsIntervalo = 200;
};

// The driver of a model (the generic one for balNenhum, balGenerica and any
// value outside the enumeration).
std::unique_ptr<TVURuBALClass> CriarDriverBAL(TVURuBALModelo Modelo, TVURuBAL* AOwner);
