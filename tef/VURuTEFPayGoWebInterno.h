#pragma once
// What the two halves of the PayGo Web interface share inside the folder: the
// bound exports and the text helpers of the library boundary.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "VURuTEFPayGoWebComum.h"

// The library's exports, as bound. Those the program binds but never calls keep
// a placeholder type.
struct TVURuTEFPGWebAPI::Exports {
  using FNaoUsada = std::int16_t();
  using FIndice = std::int16_t(std::uint16_t uiIndex);
  std::int16_t (*PW_iInit)(const char* pszWorkingDir) = nullptr;
  std::int16_t (*PW_iGetResult)(std::uint16_t iInfo, char* pszData, std::uint32_t ulDataSize) = nullptr;
  std::int16_t (*PW_iNewTransac)(std::uint8_t bOper) = nullptr;
  std::int16_t (*PW_iAddParam)(std::uint16_t wParam, const char* pszValue) = nullptr;
  std::int16_t (*PW_iExecTransac)(PW_GetData* vstParam, std::int16_t* piNumParam) = nullptr;
  std::int16_t (*PW_iConfirmation)(std::uint32_t ulResult, const char* pszReqNum, const char* pszLocRef,
                                   const char* pszExtRef, const char* pszVirtMerch,
                                   const char* pszAuthSyst) = nullptr;
  std::int16_t (*PW_iIdleProc)() = nullptr;
  FNaoUsada* PW_iGetOperations = nullptr;
  std::int16_t (*PW_iPPEventLoop)(char* pszDisplay, std::uint32_t ulDisplaySize) = nullptr;
  std::int16_t (*PW_iPPAbort)() = nullptr;
  FIndice* PW_iPPGetCard = nullptr;
  FIndice* PW_iPPGetPIN = nullptr;
  FIndice* PW_iPPGetData = nullptr;
  FIndice* PW_iPPGoOnChip = nullptr;
  FIndice* PW_iPPFinishChip = nullptr;
  FIndice* PW_iPPConfirmData = nullptr;
  FIndice* PW_iPPGenericCMD = nullptr;
  std::int16_t (*PW_iPPDisplay)(const char* pszMsg) = nullptr;
  std::int16_t (*PW_iPPGetUserData)(std::uint16_t uiMessageId, std::uint8_t bMinLen, std::uint8_t bMaxLen,
                                    std::int16_t iToutSec, char* pszData) = nullptr;
  FNaoUsada* PW_iPPWaitEvent = nullptr;
  std::int16_t (*PW_iPPRemoveCard)() = nullptr;
  FNaoUsada* PW_iPPGetPINBlock = nullptr;
  FNaoUsada* PW_iTransactionInquiry = nullptr;
  FIndice* PW_iPPDataConfirmation = nullptr;
  FIndice* PW_iPPTestKey = nullptr;
  FNaoUsada* PW_iWaitConfirmation = nullptr;
  FNaoUsada* PW_iGetOperationsEx = nullptr;
};

namespace pgweb {
inline constexpr const char* kMsgNaoInicializada = "Biblioteca PGWebLib não foi inicializada";
// The model with each "%s" / "%d" replaced by the next value.
std::string Formatar(std::string Modelo, std::initializer_list<std::string> Valores);
// A fixed-size ANSI field of the library (zero-terminated or full) as UTF-8.
std::string TextoDaBiblioteca(const char* Campo, std::size_t Tamanho);
// A UTF-8 text as the ANSI bytes the library reads.
AnsiString TextoParaBiblioteca(const std::string& Texto);
// Control characters shown as their names ([CR], [LF], ...); the rest unchanged.
std::string Legivel(const std::string& Texto);
}  // namespace pgweb
