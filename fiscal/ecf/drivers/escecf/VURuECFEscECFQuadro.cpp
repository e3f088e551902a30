#include "VURuECFEscECFQuadro.h"

#include <algorithm>
#include <vector>

#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace escecf_quadro {

std::uint8_t Byte(const AnsiString& s, std::size_t i) {
  return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

std::uint8_t Soma(const AnsiString& s, std::size_t De, std::size_t Ate) {
  unsigned soma = 0;
  for (std::size_t i = De; i < Ate && i < s.size(); ++i) soma += static_cast<std::uint8_t>(s[i]);
  return static_cast<std::uint8_t>(soma & 0xFF);
}

// ---- The category and reason texts, as data ----
// Categories 6 and 7 repeat category 5's first reasons (an open document of
// another kind), so the table names them once and the others point back.
struct Motivo {
  int Numero;
  const char* Texto;
};
struct Categoria {
  int Numero;
  const char* Nome;
  std::vector<Motivo> Motivos;
};

const char* const kDoc1 = "Comando enviado não pode ser executado, pois existe um Cupom Fiscal aberto.";
const char* const kDoc2 = "Comando enviado não pode ser executado, pois existe um Comprovante Não Fiscal aberto.";
const char* const kDoc3 =
    "Comando enviado não pode ser executado, pois existe um Comprovante de Crédito ou Débito aberto.";
const char* const kDoc4 =
    "Comando enviado não pode ser executado, pois existe um Estorno de Comprovante de Crédito ou Débito aberto.";
const char* const kDoc5 = "Comando enviado não pode ser executado, pois existe um Relatório Gerencial aberto.";
const char* const kParcelas =
    "A quantidade de parcelas somente pode ser especificada para os pagamentos que envolvam meios que aceitem a "
    "emissão de CCD.";
const char* const kLimitePagtos = "Limite máximo de pagamentos por documento já foi atingido.";
const char* const kNaoPago = "Comando não pode ser executado em documento não pago.";
const char* const kAposSubtotal = "Comando não pode ser executado após desconto ou acréscimo em Subtotal";
const char* const kAcrescJa = "Comando de acréscimo/desconto já executado.";
const char* const kConsumidorJa = "Comando de consumidor já executado no clichê";

const std::vector<Categoria>& Categorias() {
  static const std::vector<Categoria> t = {
      {1, "Comando Inválido", {{1, "O comando enviado para a impressora não existe no Software Básico"}}},
      {2,
       "Erro em parâmetro do comando",
       {{1, "Conteúdo de parâmetro inválido no comando."},
        {2, "Falta parâmetro no comando"},
        {3, "Excesso de parâmetros no comando"},
        {4, "COO inicial maior que COO final."},
        {5, "CRZ inicial maior que CRZ final"},
        {6, "Data inicial maior que Data final"}}},
      {3, "Overflow de capacidade", {{1, "Excedeu a capacidade máxima do totalizador."}}},
      {4,
       "Erro de contexto",
       {{1, "Comando só pode ser executado em intervenção"},
        {2, "Comando não pode ser executado em intervenção"},
        {3, "Comando não pode ser executado localmente"},
        {4, "Comando não pode ser executado remotamente"}}},
      {5,
       "Erro em Cupom Fiscal",
       {{1, kDoc1},
        {2, kDoc2},
        {3, kDoc3},
        {4, kDoc4},
        {5, kDoc5},
        {6, "Comando enviado não pode ser executado, pois o ECF está em repouso."},
        {7, "A quantidade máxima de itens em um Cupom Fiscal foi ultrapassada."},
        {8, kParcelas},
        {9, kLimitePagtos},
        {10, "Cancelamento de um Cupom Fiscal somente será permitido após o estorno de todos os CCDs emitidos."},
        {11, kNaoPago},
        {12, kAposSubtotal},
        {13, kAcrescJa},
        {14, kConsumidorJa}}},
      {6,
       "Erro em Comprovante Não Fiscal",
       {{1, kDoc1},
        {2, kDoc2},
        {3, kDoc3},
        {4, kDoc4},
        {5, kDoc5},
        {6, "A quantidade máxima de itens em um Comprovante Não Fiscal foi ultrapassada."},
        {7, kParcelas},
        {8, kLimitePagtos},
        {9,
         "Cancelamento de um Comprovante Não Fiscal somente será permitido após o estorno de todos os CCDs "
         "emitidos."},
        {10, kNaoPago},
        {11, kAposSubtotal},
        {12, kAcrescJa},
        {13, kConsumidorJa}}},
      {7,
       "Erro em Relatório Gerencial ou CCD",
       {{1, kDoc1},
        {2, kDoc2},
        {3, kDoc3},
        {4, kDoc4},
        {5, kDoc5},
        {6, "Não existe CCD para o pagamento especificado."},
        {7, "CCD especificado já foi impresso."},
        {8, "CCD especificado já foi re-impresso"},
        {9, "CCD especificado já foi estornado."},
        {10, "CDD não especificado no estorno não foi impresso"},
        {11, "limite máximo de CCD’s por cupom foi excedido."},
        {12, "Comando enviado não pode ser executado dentro de CCD"},
        {13, "Documento anterior diferente de Cupom Fiscal e Comprovante Não fiscal."},
        {14, "Envio de texto genérico para CCD ou Relatório Gerencial já fechado."}}},
      {8, "Erro em Redução Z", {{1, "Redução Z pendente ou já realizada na data"}}},
      {9,
       "Integridade",
       {{1, "Memória Fiscal inicializada em outro ECF"},
        {2, "Memória de Fita Detalhe inicializada em outro de ECF."},
        {3, "Marca do ECF, Tipo ou Modelo incompatível com o gravado na Memória Fiscal."},
        {4, "Número de série da MF diferente do gravado na MFD."},
        {5, "Não foi localizado o número de série na MF."},
        {6, "Não foi localizado na MF o registro do BR."},
        {7, "Não foi localizado na MF o Símbolo da moeda."},
        {8, "Não foram localizados na MF os símbolos de criptografia do GT."},
        {9, "Não foi localizado na MF o CNPJ/ IE ou IM do usuário"},
        {10, "Versão do Software básico inválida."},
        {11, "Memória Fiscal foi desconectada."},
        {12, "MFD foi desconectada"},
        {13, "Erro de gravação na Memória fiscal."},
        {14, "Erro de gravação na MFD"},
        {15, "Erro na recuperação de dados da MF."},
        {16, "Erro na recuperação de dados da MFD"},
        {17, "Checksum inválido no comando recebido pelo ECF."}}},
      {10, "Cheque/CMC-7", {{1, "Documento não inserido"}}},
      {11, "Autenticação", {{1, "Excedida a quantidade permitida."}, {2, "Não permitida na condição"}}},
      {12, "Sem Papel", {}},
      {13,
       "Relógio",
       {{1, "Qualquer alteração do relógio não permitida."},
        {2, "Entrada ou saída de verão não permitida"},
        {3, "Relógio com data/hora anterior ao último documento gravado na MFD."},
        {4, "Data/hora do relógio inválida"}}},
      {14,
       "Programação",
       {{1, "Índice de alíquota de ICMS já existente."},
        {2, "Índice de alíquota de ISSQN já existente  "},
        {3, "Índice de ISSQN não permitido."},
        {4, "Índice de Meio de pagamento já existente"},
        {5, "Índice de Não Fiscal já existente."},
        {6, "Índice de relatório gerencial já existente"},
        {7, "Excedida a quantidade máxima"}}},
      {15,
       "Protocolo",
       {{1, "Caractere de controle inválido no comando recebido pelo ECF."},
        {2, "Checksum inválido no comando recebido pelo ECF"}}},
      {16, "Erro específico do Fabricante", {}},
  };
  return t;
}

}  // namespace escecf_quadro


// ---- RET ----

void TVURuECFEscECFRET::SetRET(const AnsiString& Value) {
  if (Value == fsRET) return;
  if (Value.size() < 4) throw EVURuECFErro(TextoNativo("RET deve ter tamanho de 4 bytes"));
  fsRET = Value;
  fsECF = escecf_quadro::Byte(Value, 0);
  fsFisco = escecf_quadro::Byte(Value, 1);
  fsSPR = escecf_quadro::Byte(Value, 2);
  fsFabricante = escecf_quadro::Byte(Value, 3);
}

void TVURuECFEscECFRET::Clear() {
  fsECF = fsFisco = fsSPR = fsFabricante = 0;
  fsRET.clear();
}

// ---- The command ----

void TVURuECFEscECFComando::SetCMD(std::uint8_t Value) {
  fsCMD = Value;
  fsEXT = 0;
  fsTimeOut = 0;
  fsParams.Clear();
}

void TVURuECFEscECFComando::AddParamString(const AnsiString& AString) {
  std::string p = BytesParaTextoEscapado(AString);
  while (!p.empty() && p.back() == ' ') p.pop_back();
  fsParams.Add(p);
}

void TVURuECFEscECFComando::AddParamInteger(std::int64_t AInteger) { AddParamString(IntToStr(AInteger)); }

void TVURuECFEscECFComando::AddParamDouble(double ADouble, std::uint8_t Decimais) {
  double fator = 1;
  for (int i = 0; i < Decimais; ++i) fator *= 10;
  AddParamInteger(TruncarComCorrecao(ADouble * fator));
}

void TVURuECFEscECFComando::AddParamDateTime(TDateTime ADateTime, char Tipo, const std::string& FlagHV) {
  const char* formato = Tipo == 'D' ? "ddmmyyyy" : (Tipo == 'H' || Tipo == 'T') ? "hhnnss" : "ddmmyyyyhhnnss";
  AddParamString(FormatDateTime(formato, ADateTime) + FlagHV);
}

AnsiString TVURuECFEscECFComando::GetComando() const {
  if (fsCMD == 255 && fsEXT == 0)
    throw EVURuECFErro(TextoNativo("Para comandos 255, EXT deve ser especificado"));
  AnsiString parametros;
  for (const std::string& p : fsParams) parametros += TextoEscapadoParaBytes(p) + "|";
  if (parametros.size() > escecf::kMaxParametros) parametros.resize(escecf::kMaxParametros);
  AnsiString dados;
  dados += static_cast<char>(fsSEQ);
  dados += static_cast<char>(fsCMD);
  dados += static_cast<char>(fsEXT);
  dados += InteiroParaBytesLE(static_cast<std::int64_t>(parametros.size()), 2);
  dados += parametros;
  return std::string(1, escecf::SOH) + dados + static_cast<char>(escecf_quadro::Soma(dados, 0, dados.size()));
}

AnsiString TVURuECFEscECFComando::AnalisaComando(const AnsiString& Bruto) {
  if (Bruto.size() < 7) throw EVURuECFErro(TextoNativo("Comando EscECF inválido"));
  const std::uint8_t cmd = escecf_quadro::Byte(Bruto, 0), ext = escecf_quadro::Byte(Bruto, 1);
  if (cmd == 255 && ext == 0) throw EVURuECFErro(TextoNativo("Erro ! CMD = 255 e EXT = 0"));
  if (cmd != 255 && ext != 0) throw EVURuECFErro(TextoNativo("Erro ! EXT deve ser 0 quando comando <> 255"));
  SetCMD(cmd);
  SetEXT(ext);
  fsParams.SetText(Bruto.substr(2));
  return GetComando();
}

// ---- The reply ----

void TVURuECFEscECFResposta::Clear(bool ClearParams) {
  fsRET.Clear();
  fsSEQ = 5;
  fsCMD = fsEXT = fsCAT = fsCHK = 0;
  fsTBR = 0;
  fsBRS.clear();
  if (ClearParams) fsParams.Clear();
}

void TVURuECFEscECFResposta::SetResposta(const AnsiString& Value) {
  Clear(false);
  if (Value.empty()) return;
  auto invalida = [](const std::string& Motivo) { return EVURuECFCMDInvalido(TextoNativo(Motivo)); };
  const std::string tamanho = std::to_string(Value.size()) + " bytes";
  const char primeiro = Value[0];
  // A busy or refusal reply is its lead byte, CAT and the four RET bytes.
  if (primeiro == escecf::DC1 || primeiro == escecf::NAK) {
    if (Value.size() != 6) throw invalida("Resposta curta com " + tamanho + " (esperados 6)");
    fsResposta = Value;
    fsCAT = escecf_quadro::Byte(Value, 1);
    fsRET.SetRET(Value.substr(2));
    return;
  }
  if (primeiro != escecf::SOH)
    throw invalida("Resposta não inicia com SOH: byte " + std::to_string(static_cast<std::uint8_t>(primeiro)));
  if (Value.size() < 12) throw invalida("Tamanho de Resposta muito curto: " + tamanho);
  // A full reply is whole only at its stated length: the header, TBR data
  // bytes and the check byte, nothing missing and nothing after it.
  const std::size_t tbr = static_cast<std::size_t>(BytesLEParaInteiro(Value.substr(9, 2)));
  if (Value.size() != tbr + 12)
    throw invalida("Tamanho de Resposta: " + tamanho + ", TBR " + std::to_string(tbr) + " pede " +
                   std::to_string(tbr + 12));
  fsResposta = Value;
  fsSEQ = escecf_quadro::Byte(Value, 1);
  fsCMD = escecf_quadro::Byte(Value, 2);
  fsEXT = escecf_quadro::Byte(Value, 3);
  fsCAT = escecf_quadro::Byte(Value, 4);
  fsRET.SetRET(Value.substr(5, 4));
  fsTBR = static_cast<int>(tbr);
  fsBRS = Value.substr(11, tbr);
  fsCHK = escecf_quadro::Byte(Value, tbr + 11);
  const std::uint8_t calculado = escecf_quadro::Soma(Value, 1, tbr + 11);
  if (calculado != fsCHK)
    throw invalida("Erro CHK Resposta. Calculado:" + std::to_string(calculado) + " Recebido:" + std::to_string(fsCHK));
  std::size_t inicio = 0;
  for (std::size_t p = fsBRS.find('|'); p != std::string::npos; p = fsBRS.find('|', inicio)) {
    fsParams.Add(fsBRS.substr(inicio, p - inicio));
    inicio = p + 1;
  }
  if (inicio < fsBRS.size()) fsParams.Add(fsBRS.substr(inicio));
}

bool RespostaEscECFCompleta(const AnsiString& Retorno) {
  if (Retorno.size() < 11 || Retorno[0] != escecf::SOH) return false;
  return Retorno.size() >= static_cast<std::size_t>(BytesLEParaInteiro(Retorno.substr(9, 2))) + 12;
}

std::string DescricaoErroEscECF(std::uint8_t CAT, const TVURuECFEscECFRET& RET,
                                const TVURuECFTextoFabricante& TextoFabricante) {
  std::string nome, motivo;
  for (const escecf_quadro::Categoria& c : escecf_quadro::Categorias()) {
    if (c.Numero != CAT) continue;
    nome = c.Nome;
    for (const escecf_quadro::Motivo& m : c.Motivos)
      if (m.Numero == RET.ECF()) motivo = m.Texto;
  }
  if (CAT == 16 && TextoFabricante) motivo = TextoFabricante(RET);
  std::string r = "Categoria: " + std::to_string(CAT) + "-" + nome + "\r\nMotivo: " + std::to_string(RET.ECF());
  if (!motivo.empty()) r += "-" + motivo;
  return r;
}

double ValorTotalizadorRZ(const TStringList& Campos, const std::string& Codigo, double Aliquota, bool Daruma) {
  auto valor = [&](int i) { return ArredondarPara(StrToFloatDef(Campos[i], -100) / 100, -2); };
  for (int i = 0; i + 2 < Campos.Count(); ++i) {
    if (Campos[i] != Codigo) continue;
    if (Daruma && Aliquota == 0) return valor(i + 1);
    const std::string& campo = Campos[i + 1];
    const double aliquota = campo.find_first_of(".,") != std::string::npos ? TextoParaFloatPadrao(campo, 0)
                                                                           : StrToFloatDef(campo, 0) / 100;
    if (ArredondarPara(aliquota, -2) == ArredondarPara(Aliquota, -2)) return valor(i + 2);
  }
  return -1;
}

TDateTime DataEscECF(const std::string& Texto) {
  if (Texto.size() < 8) throw EConvertError("'" + Texto + "' não é uma data válida");
  return EncodeDate(StrToInt(Texto.substr(4, 4)), StrToInt(Texto.substr(2, 2)), StrToInt(Texto.substr(0, 2)));
}

TDateTime DataHoraEscECF(const std::string& Texto) {
  if (Texto.size() < 14) throw EConvertError("'" + Texto + "' não é uma data e hora válida");
  return EncodeDateTime(StrToInt(Texto.substr(4, 4)), StrToInt(Texto.substr(2, 2)), StrToInt(Texto.substr(0, 2)),
                        StrToInt(Texto.substr(8, 2)), StrToInt(Texto.substr(10, 2)), StrToInt(Texto.substr(12, 2)),
                        0);
}

std::vector<AnsiString> PedacosRelatorio(const AnsiString& Texto, int Colunas) {
  const std::size_t colunas = static_cast<std::size_t>(std::max(Colunas, 1));
  std::vector<AnsiString> pedacos;
  AnsiString t = Texto;
  while (!t.empty()) {
    AnsiString pedaco;
    if (t.size() <= escecf::kMaxParametros) {
      pedaco = t;
    } else {
      pedaco = t.substr(0, escecf::kMaxParametros);
      const std::size_t lf = pedaco.rfind('\n');
      pedaco = lf != std::string::npos ? pedaco.substr(0, lf + 1)
                                       : t.substr(0, std::max<std::size_t>(escecf::kMaxParametros / colunas, 1) * colunas);
    }
    AnsiString resto = t.substr(pedaco.size());
    if (pedaco.size() == escecf::kMaxParametros && pedaco.back() == '\n') pedaco.pop_back();
    // A full line the printer wraps by itself: its own LF would feed an empty line.
    if (pedaco.size() == colunas && pedaco.back() != '\n' && !resto.empty() && resto[0] == '\n') resto.erase(0, 1);
    pedacos.push_back(pedaco);
    t = resto;
  }
  return pedacos;
}
