#pragma once
// The ESC/ECF transports under the driver. The serial one synchronises with
// SYN, writes the frame, waits for the printer's ACK, then polls the reply
// block by block with ENQ; busy (DC1) and refusal (NAK) replies are 6 bytes.
// The library one hands the command text to the maker's InterfaceEpson.dll.

#include <cstdint>

#include "VURuECFClass.h"

class TVURuECFEscECF;

class TVURuECFEscECFProtocolo : public TObject {
 public:
  explicit TVURuECFEscECFProtocolo(TVURuECFEscECF* AECFEscECF) : fpECFEscECF(AECFEscECF) {}
  ~TVURuECFEscECFProtocolo() override = default;

  virtual void Ativar();
  virtual void Desativar();
  // One exchange; an empty ACmd sends the driver's command object as it is.
  // Always returns empty: the operations read the driver's reply object.
  virtual AnsiString EnviaComando_ECF(const AnsiString& ACmd);
  virtual bool VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite);

 protected:
  // The reply's error text, or the text of why it could not be built.
  std::string TextoErro();
  // "Erro retornado pela Impressora: " and the text: paper out to the
  // driver's paper handling, anything else raised.
  void RelataErro(const std::string& Erro);
  std::string MensagemErro(const std::string& Erro) const;

  TVURuECFEscECF* fpECFEscECF;

 private:
  void Sincronizar();
  // The state of one send of the command object (a handshake first when
  // one is due); returns its frame.
  AnsiString Prepara();
  // Judges the reply object after a whole reply: the sequence moves on; a
  // frame the printer could not read is a refusal taken again.
  AnsiString JulgaResposta();
  void EnviaStatus(AnsiString& Retorno, TVURuECFPrazo& TempoLimite);
  // Past the command's deadline the operator is asked whether to wait again;
  // a no ends the exchange with a time-out.
  void ExigePrazo();
  void Reenvia(const AnsiString& Quadro);
  void Purga();

  std::uint8_t fsFalhas = 0;
  bool fsACK = false;
  int fsWAKCounter = 0;
  // When a silent printer is asked again or gets the frame again; {} = off.
  TVURuECFPrazo fsTimeOutStatus{};
  bool fsSincronizou = false;
  int fsTentativasSincronizacao = 0;
  std::uint8_t fsSPR = 0;
  // The command's own deadline: the time-out from the frame, again from the
  // acknowledgement and from each further block. Busy answers, repeated
  // acknowledgements and silence do not move it.
  TVURuECFPrazo fsPrazo{};
  bool fsReenviouLeitura = false;
};

// The same commands through the maker's library, which owns the line: no
// handshake, sequence or block polling here.
class TVURuECFEscECFProtocoloEpsonDLL : public TVURuECFEscECFProtocolo {
 public:
  // Binds the library's three exports; EVURuECFErro when one is missing.
  explicit TVURuECFEscECFProtocoloEpsonDLL(TVURuECFEscECF* AECFEscECF);

  void Ativar() override;
  void Desativar() override;
  AnsiString EnviaComando_ECF(const AnsiString& ACmd) override;
  bool VerificaFimLeitura(AnsiString&, TVURuECFPrazo&) override { return true; }

 private:
  int (*xEPSON_Serial_Abrir_Porta)(int, int) = nullptr;
  int (*xEPSON_Serial_Fechar_Porta)() = nullptr;
  int (*xEPSON_Send_From_FileEX)(const char*, char*) = nullptr;
  std::string fsBiblioteca;
};

// The maker's library file the library transport loads.
inline constexpr const char* kInterfaceEpsonDLL = "InterfaceEpson.dll";
