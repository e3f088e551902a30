#pragma once
// The Urano protocol's texts, with no port: the command text (ESC "f" and
// the command), the raw commands whose reply is not judged, the status
// characters and their messages, the registers the readings come from, the
// printer state bytes, and the item and report fields.

#include <string>
#include <vector>

#include "VURuECFTipos.h"
#include "VURuTypes.h"

namespace urano {

constexpr const char* kFim = "XXXXX";

// ESC "f" + the command text.
AnsiString Comando(const AnsiString& Texto);
// The state command and every command beginning with "27": the reply is
// returned whole, without a status byte.
bool ComandoBruto(const AnsiString& Texto);

// What a reply says: the data, and the message of a refusal ("" for none).
struct Juizo {
  AnsiString Dados;
  std::string Mensagem;
  bool SemPapel = false;
  // A success whose length is not the one awaited: no reply of the command.
  bool Invalida = false;
};
// Bytes: the data awaited after the status byte (below 0: any length).
Juizo JulgaResposta(const AnsiString& Resposta, bool Bruto, int Bytes);
// The message of a status byte; "" for success ("!").
std::string MensagemStatus(unsigned char Status);

// ---- Registers ----
enum class Leitura {
  Subtotal, GrandeTotal, TotalCancelamentos, TotalDescontos, TotalAcrescimos, TotalIsencao, TotalNaoTributado,
  TotalSubstituicaoTributaria, NumCOOInicial, NumCupom, NumGNF, NumCRO, NumCRZ, NumSerie, NumECF, Data, Hora,
  CNPJ, IE, VendaBrutaDeduzir, NumVersao
};
enum class Conversao { Numero, Texto, Data, Hora };
struct Registro {
  Leitura Uso;
  int Numero;
  Conversao Tipo;
};
const Registro& RegistroDe(Leitura L);
// Tables: rate i (0-6) at 34 + i, its total at 6 + position; payment form j
// (0-9) at 42 + j, its total at 52 + position; voucher i (0-14) at 62 + i.
constexpr int kRegAliquota = 34, kRegTotalAliquota = 6, kRegForma = 42, kRegTotalForma = 52, kRegComprovante = 62;
constexpr int kRegistroBytes = 21;
// "24" + the register in two digits + "XXXXX".
AnsiString ComandoRegistro(int Registrador);
// The register text as a number, "." the decimal point; 0 when blank, and
// EVURuECFRespostaInvalida when it is anything but digits and one point.
double ValorRegistro(const std::string& Texto);

// The state from the first byte of the state command's reply (0 when empty).
TVURuECFEstado EstadoDoByte(unsigned char Byte);

// ---- Fields ----
// An item's quantity and price fields and its type character: a whole
// quantity in units with the price in cents ("0"); a fractional one as three
// integer and three decimal digits with the price in thousandths ("2").
// EVURuECFCMDInvalido for a fractional quantity of 1000 or more, whose
// integer digits the field cannot hold.
struct CamposItem {
  std::string Quantidade, Preco;
  char Tipo;
};
CamposItem CamposDoItem(double Qtd, double ValorUnitario);
// The blocks of "06" for a report: lines padded to Colunas, ten per block,
// each block NUL-padded (or cut) to 480 characters.
std::vector<AnsiString> BlocosRelatorio(const AnsiString& Texto, int Colunas);

}  // namespace urano
