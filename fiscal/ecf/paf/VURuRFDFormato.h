#pragma once
// The RFD file's byte layout: its fixed-width records, the bodies of the day's
// detail files with their integrity suffix, the brand and model table
// "rfdid.ini", and the list of partial totalizers read from a Z reduction's text.
//
// Every record is a pair: values to its line, and its line back to its fields by
// position (CamposRFD). Text is UTF-8 in memory; the file is written in the ANSI
// code page, where one character is one byte, so widths count characters.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VURuTypes.h"

class EVURuRFD : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* RFD_VERSAO_LAYOUT = "01.00.00";
inline constexpr const char* RFD_ATO_COTEPE_PADRAO = "PC5207 01.00.00";
// Between a detail body and its integrity code.
inline constexpr const char* RFD_SUFIXO = "|$|";

// ---- Field formats ----
std::string CampoRFDN(std::int64_t Valor, int Largura);  // digits, "0"-filled, first digits kept
// The amount times 10^Casas, halves to even, as N(Largura).
std::string CampoRFDV(double Valor, int Largura, int Casas = 2);
std::string CampoRFDX(const std::string& Texto, int Largura);  // left-aligned, blank-filled, cut
std::string CampoRFDZ(const std::string& Texto, int Largura);  // trimmed, "0"-filled, cut
std::string CampoRFDD(TDateTime Valor);                        // yyyymmdd
std::string CampoRFDDH(TDateTime Valor);                       // yyyymmddhhnnss
// A counter as the printer gives it: its text as an integer, 0 when it is not one.
std::int64_t ContadorRFD(const std::string& Texto);

// ---- Identification of the printer in every record ----
struct TVURuRFDIdentificacao {
  std::string NumSerie;     // the printer's serial
  std::string MarcaModelo;  // the table's text for ECF_RFDID: "brand | model"
  int NumUsuario = 0;       // CONT_NumUsuario
};
std::string SerieRFD(const TVURuRFDIdentificacao& Id);         // X(20)
char LetraMemoriaAdicionalRFD(const std::string& NumSerie);    // the serial's last letter, or ' '
std::string MarcaRFD(const std::string& MarcaModelo);          // before the first "|", trimmed
std::string ModeloRFD(const std::string& MarcaModelo);         // after it, trimmed; "" without one
// The 43-character prefix of E12 to E21; marked, every blank of the model is "?".
std::string PrefixoRFD(const TVURuRFDIdentificacao& Id, bool Marcado = false);

// ---- E00, E01, E02: the software house, the printer and its user ----
struct TVURuRFDE00 {
  std::string SH_COO, SH_NumeroAplicativo, SH_CNPJ, SH_IE, SH_IM, SH_RazaoSocial, SH_NomeAplicativo,
      SH_VersaoAplicativo, SH_Linha1, SH_Linha2;
};
std::string RegistroE00(const TVURuRFDIdentificacao& Id, const TVURuRFDE00& E);

struct TVURuRFDE01 {
  std::string NumVersao;          // the basic software's version
  TDateTime DataHoraSwBasico = 0;  // 0: blanks
  std::string NumECF;             // 1 when it is not a number
  std::string CONT_CNPJ;
  std::string NumCRZ = "0";       // from the day's Z data
  TDateTime DiaMov = 0;
  std::string AtoCotepe = RFD_ATO_COTEPE_PADRAO;
};
std::string RegistroE01(const TVURuRFDIdentificacao& Id, const TVURuRFDE01& E);

struct TVURuRFDE02 {
  std::string CONT_CNPJ, CONT_IE, CONT_RazaoSocial, CONT_Endereco;
  TDateTime CONT_DataHoraCadastro = 0;
  std::int64_t CONT_CROCadastro = 0;
  double GrandeTotal = 0;  // from the day's Z data
};
std::string RegistroE02(const TVURuRFDIdentificacao& Id, const TVURuRFDE02& E);

// ---- The day's Z reduction: E12 and its E13 totalizers ----
struct TVURuRFDE13 {
  std::string Totalizador;  // 7 characters: "01T1800", "AT", "Can-T" ...
  double Valor = 0;
};
struct TVURuRFDDadosZ {
  bool Existe = false;
  std::string NumCRZ = "0", NumCOO = "0", NumCRO = "0";
  TDateTime DataHoraEmissao = 0;  // 0: the reduction's text had none
  double VendaBruta = 0, GrandeTotal = 0;
  std::vector<TVURuRFDE13> Totalizadores;  // in the file's order
};
// The values the RFD takes from a Z reduction's text (sections "ECF",
// "Totalizadores", "Aliquotas", "OutrasICMS"); an empty text gives Existe false.
TVURuRFDDadosZ LerDadosZRFD(const std::string& TextoZ);
// A missing emission moment is written as Agora.
std::string RegistroE12(const TVURuRFDIdentificacao& Id, const TVURuRFDDadosZ& Z, TDateTime DiaMov,
                        TDateTime Agora);
std::string RegistroE13(const TVURuRFDIdentificacao& Id, const std::string& NumCRZ, const TVURuRFDE13& T);

// ---- Detail bodies (fields 3 onwards of E14, E15, E16, E21) ----
struct TVURuRFDE14 {
  std::int64_t CCF = 0, COO = 0;
  TDateTime DataInicio = 0;
  double SubTotal = 0, Desconto = 0;
  char TipoDesconto = 'V';
  double Acrescimo = 0;
  char TipoAcrescimo = 'V';
  double TotalLiquido = 0;
  bool Cancelado = false;
  char Ordem = 'D';  // 'D' discount first, 'A' surcharge first
  std::string NomeComprador, DocComprador;
};
std::string CorpoE14(const TVURuRFDE14& E);  // 145 characters; the cancelled mark is the 77th

struct TVURuRFDE15 {
  std::int64_t COO = 0, CCF = 0;
  int Item = 1;
  std::string Codigo, Descricao;
  double Quantidade = 0;
  std::string Unidade;  // "UN" when blank
  double PrecoUnitario = 0, Desconto = 0, Acrescimo = 0;
  std::string Totalizador;
  bool Cancelado = false;
  bool Arredonda = true;  // the printer rounds ('A') or truncates ('T')
};
std::string CorpoE15(const TVURuRFDE15& E);  // 221 characters
// Digits after the point in the value's shortest decimal text, kept within 2..3.
int CasasDecimaisRFD(double Valor);
// Quantity times price, less discount, plus surcharge, rounded (halves to even)
// or truncated to the cent as the printer does.
double TotalLiquidoItemRFD(double Quantidade, double Preco, double Desconto, double Acrescimo, bool Arredonda);

struct TVURuRFDE16 {
  std::int64_t COO = 0, GNF = 0, GRG = 0, CDC = 0, CRZ = 0;
  std::string Tipo;  // "CN", "NC", "MF", "LX", "RG", "CC", "RZ"
  TDateTime DataHoraFinal = 0;
};
std::string CorpoE16(const TVURuRFDE16& E);  // 44 characters

struct TVURuRFDE21 {
  std::int64_t COO = 0, CCF = 0, GNF = 0;
  std::string FormaPagamento;
  double Valor = 0;
};
std::string CorpoE21(const TVURuRFDE21& E);  // 60 characters

// ---- Integrity of the detail lines ----
struct TVURuRFDIntegridade {
  std::function<std::string(const std::string& Corpo)> OnCalcHashLog;
  std::function<std::string()> OnGetKeyHashLog;
  std::string CONT_CNPJ;

  // The handler's code, else the CRC-16/ARC of the ANSI body and key as N(8).
  std::string Codigo(const std::string& Corpo) const;
  // The body and its suffix as a detail file holds it (no suffix for an empty code).
  std::string LinhaDetalhe(const std::string& Corpo) const;
};
struct TVURuRFDCorpoLido {
  std::string Corpo;
  bool Integro = true;  // false: the code after "|$|" does not match the body
};
TVURuRFDCorpoLido LerLinhaDetalheRFD(const std::string& Linha, const TVURuRFDIntegridade& Integridade);
// The record of a detail line: its type, P (or P? when the line was tampered
// with) and the body; "" for a blank line.
std::string RegistroDetalheRFD(const std::string& Tipo, const TVURuRFDIdentificacao& Id, const std::string& Linha,
                               const TVURuRFDIntegridade& Integridade);

// ---- Reading a record back ----
struct TVURuRFDCampo {
  const char* Nome;
  int Largura;
};
// The fields of a record type, in order ("P" counts as one field of 43); empty
// for an unknown type.
const std::vector<TVURuRFDCampo>& LayoutRFD(const std::string& Tipo);
int LarguraRFD(const std::string& Tipo);
// The line cut at its fields' positions; EVURuException for an unknown type or a
// line of the wrong width.
std::vector<std::string> CamposRFD(const std::string& Linha);

// ---- The brand and model table ----
// Writes "rfdid.ini" with its 40 brands and 183 model keys when the file is
// missing; an existing file is left as it is.
void CriaTabelaRFDID(const std::string& Arquivo);
// "brand | model", the brand alone, or "" (see the file's description above).
std::string AchaRFDID(const std::string& Identificador, const std::string& Arquivo);
