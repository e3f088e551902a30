#pragma once
// The binding of the CliSiTef payment client library. It is not linked: the ten
// exports the back end needs are looked up by name the first time any of them
// is called, and each method turns the system's texts and dates into the
// library's ANSI arguments. The library's own failures are its status codes,
// which TraduzirErro puts into words; only a missing library or export raises.

#include <cstdint>
#include <string>

#include "VURuTypes.h"

class TVURuTEFCliSiTefAPI {
 public:
  // The library's file name; a Linux shared object stands under the same name.
  static constexpr const char* kNomeDLL = "CliSiTef32I.dll";
  // Size of the receive buffer of EnviaRecebeSiTefDireto and of the dialogue.
  static constexpr int kTamanhoBuffer = 20001;

  TVURuTEFCliSiTefAPI() = default;
  ~TVURuTEFCliSiTefAPI();
  TVURuTEFCliSiTefAPI(const TVURuTEFCliSiTefAPI&) = delete;
  TVURuTEFCliSiTefAPI& operator=(const TVURuTEFCliSiTefAPI&) = delete;

  // Texts are ANSI bytes (Windows-1252); an empty text travels as a null pointer
  // where the library accepts one.
  int ConfiguraIntSiTefInterativo(const AnsiString& pEnderecoIP, const AnsiString& pCodigoLoja,
                                  const AnsiString& pNumeroTerminal, std::int16_t ConfiguraResultado,
                                  const AnsiString& pParametrosAdicionais);
  int IniciaFuncaoSiTefInterativo(int Modalidade, const AnsiString& pValor, const AnsiString& pNumeroCuponFiscal,
                                  const AnsiString& pDataFiscal, const AnsiString& pHorario,
                                  const AnsiString& pOperador, const AnsiString& pRestricoes);
  int ContinuaFuncaoSiTefInterativo(std::int16_t& ProximoComando, int& TipoCampo, std::int16_t& TamanhoMinimo,
                                    std::int16_t& TamanhoMaximo, char* pBuffer, int TamMaxBuffer,
                                    int ContinuaNavegacao);
  void FinalizaFuncaoSiTefInterativo(std::int16_t pConfirma, const AnsiString& pCupomFiscal,
                                     const AnsiString& pDataFiscal, const AnsiString& pHoraFiscal,
                                     const AnsiString& pParamAdic);
  int DefineMensagemPermanentePinPad(const AnsiString& Mensagem);
  int ObtemQuantidadeTransacoesPendentes(TDateTime Data, const AnsiString& CupomFiscal);
  int EnviaRecebeSiTefDireto(std::int16_t RedeDestino, std::int16_t FuncaoSiTef, std::int16_t OffsetCartao,
                             const AnsiString& DadosTx, AnsiString& DadosRx, std::int16_t& CodigoResposta,
                             std::int16_t TempoEsperaRx, const AnsiString& CupomFiscal, bool Confirmar,
                             const AnsiString& Operador);
  int ValidaCampoCodigoEmBarras(const AnsiString& Dados, std::int16_t& Tipo);
  bool VerificaPresencaPinPad();
  AnsiString ObtemDadoPinPadDiretoEx(int TipoDocumento, const AnsiString& ChaveAcesso,
                                     const AnsiString& Identificador);
  std::string TraduzirErro(int Sts) const;

  const std::string& PathDLL() const { return fPathDLL; }
  void SetPathDLL(const std::string& Value) { fPathDLL = Value; }
  bool Inicializada() const { return fInicializada; }
  void SetInicializada(bool Value);

  // PathDLL (with its separator) followed by the library's name.
  std::string NomeBiblioteca() const;

 private:
  using TConfigura = int(const char*, const char*, const char*, std::int16_t, const char*);
  using TInicia = int(int, const char*, const char*, const char*, const char*, const char*, const char*);
  using TFinaliza = void(std::int16_t, const char*, const char*, const char*, const char*);
  using TContinua = int(std::int16_t*, int*, std::int16_t*, std::int16_t*, char*, int, int);
  using TEscreveMensagem = int(const char*);
  using TPendentes = int(const char*, const char*);
  using TEnviaRecebe = int(std::int16_t, std::int16_t, std::int16_t, const char*, int, char*, int, std::int16_t*,
                           std::int16_t, const char*, const char*, const char*, const char*, int);
  using TValidaCodigoBarras = int(const char*, std::int16_t*);
  using TPresencaPinPad = int();
  using TObtemDado = int(const char*, const char*, const char*, char*);

  void CarregarCliSiTef();
  void DescarregarCliSiTef();
  template <typename F>
  void Ligar(const char* Nome, F*& Ponteiro);

  bool fInicializada = false;
  std::string fPathDLL;
  // The references the look-ups took on the library, released on unloading.
  int fReferencias = 0;
  std::string fBibliotecaCarregada;
  TConfigura* xConfiguraIntSiTefInterativoEx = nullptr;
  TInicia* xIniciaFuncaoSiTefInterativo = nullptr;
  TFinaliza* xFinalizaFuncaoSiTefInterativo = nullptr;
  TContinua* xContinuaFuncaoSiTefInterativo = nullptr;
  TEscreveMensagem* xEscreveMensagemPermanentePinPad = nullptr;
  TPendentes* xObtemQuantidadeTransacoesPendentes = nullptr;
  TEnviaRecebe* xEnviaRecebeSiTefDireto = nullptr;
  TValidaCodigoBarras* xValidaCampoCodigoEmBarras = nullptr;
  TPresencaPinPad* xVerificaPresencaPinPad = nullptr;
  TObtemDado* xObtemDadoPinPadDiretoEx = nullptr;
};
