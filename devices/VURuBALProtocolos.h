#pragma once
// The scale models and their protocols. Every protocol is a pair of pure
// functions over the reply bytes: is the reply complete, and which weight or
// code it gives. The scale component does the requests, reads and waits once,
// for all of them, from the modes of each model's row.
//
// Weights are kilograms; 0 and a few negative values are codes:
//   0 no weight (empty or unreadable reply, or a status without weight),
//  -1 unstable, -2 negative, -9 read or communication error, -10 overload.

#include <string>
#include <string_view>

#include "VURuTypes.h"

// Stored by ordinal in the station settings (CBBALANCAMODELO): never reorder.
enum TVURuBALModelo : int {
  balNenhum, balFilizola, balToledo, balToledo2090, balToledo2180, balUrano, balLucasTec, balMagna,
  balDigitron, balMagellan, balUranoPOP, balLider, balRinnert, balMuller, balSaturno, balAFTS,
  balGenerica, balLibratek, balMicheletti, balAlfa, balToledo9091_8530_8540, balWeightechWT1000,
  balMarelCG62XL, balWeightechWT3000_ABS, balToledo2090N, balToledoBCS21, balPrecision, balDigitron_UL,
  balLibratekWT3000IR, balToledoTi420, balWeightechWT27R_ETH, balCapital, balMarte
};
constexpr int kBALModelos = balMarte + 1;

constexpr double kPesoNenhum = 0;
constexpr double kPesoInstavel = -1;
constexpr double kPesoNegativo = -2;
constexpr double kPesoErro = -9;
constexpr double kPesoSobrecarga = -10;

// What a protocol reads besides the reply, and what it leaves behind for the
// next reply of the same driver.
struct TVURuBALContexto {
  // Weight field of the generic (and Libratek) protocol: 1-based start and length.
  int PosIni = 0;
  int PosFim = 0;
  // Divisor of separator-less weights of the Toledo and Magellan protocols; a
  // reply that says it sends hundredths sets it to 100 for good.
  int Decimais = 1000;
  // The Toledo protocol the last reply was recognised as.
  std::string Protocolo = "Não Definido";
  // The station's decimal separator comes from here.
  const TFormatSettings* Formato = &FormatSettings;

  // Set by protocols that keep only their frame as the last reply.
  bool CortouResposta = false;
  AnsiString Resposta;
  // The weight field as extracted (the Libratek result line shows it).
  std::string Campo;
};

using TVURuBALCompleta = bool (*)(std::string_view Resposta, const TVURuBALContexto& C);
using TVURuBALInterpretar = double (*)(std::string_view Resposta, TVURuBALContexto& C);

// How a model asks for a weight.
enum class TVURuBALPedido { Enq, EnqSemLimpar, Magna, Magellan, Nenhum, Marte };
// How a model weighs (LePeso).
enum class TVURuBALPesagem {
  Simples,           // request, 200 ms, one read with the caller's time-out
  EsperaComPedido,   // the wait-for-weight loop with a request before each pass
  EsperaSemPedido,   // the wait-for-weight loop; the scale sends by itself
  UranoPOP,          // request, 600 ms, one read
  Libratek,          // reads until a weight above 0 or the time-out
};
// How a model reads one reply (LeSerial).
enum class TVURuBALLeitura {
  Pacote,     // one reply
  Linhas4,    // four CR-terminated replies, the last three must agree
  Linhas5,    // five CR-terminated replies, the last three must agree
  Libratek,   // one reply, interpreted inside the read, the field in the log
};

struct TVURuBALProtocolo {
  TVURuBALModelo Modelo;
  const char* ModeloStr;
  TVURuBALPedido Pedido;
  TVURuBALPesagem Pesagem;
  TVURuBALLeitura Leitura;
  TVURuBALCompleta RespostaCompleta;
  TVURuBALInterpretar InterpretarResposta;
};

// The row of a model; a value outside the enumeration gets the generic row.
const TVURuBALProtocolo& ProtocoloBAL(int Modelo);

// The multi-reading modes: the last reading when the last three agree, else -1.
// Fewer than three readings never agree.
double CombinarLeituras(const double* Leituras, int Quantidade);

// The conversion most protocols share: "." and "," become the station's
// separator; a field without it is an integer count divided by Divisor (0: read
// as a decimal number anyway), a field with it a decimal number. A field that
// does not convert is looked up by its first character in Letras ("I" -1, "N"
// -2, "S" -10); anything else gives Padrao.
double ConversaoPadraoBAL(std::string_view Campo, int Divisor, std::string_view Letras, double Padrao,
                          const TFormatSettings& Formato);
