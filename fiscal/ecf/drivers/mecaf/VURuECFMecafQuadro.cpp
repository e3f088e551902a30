#include "VURuECFMecafQuadro.h"

#include <cmath>

#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"

namespace mecaf {

namespace {

struct TMensagem {
  int Codigo;
  const char* Texto;
};

constexpr TMensagem kMensagens[] = {
    {1, "Cabeçalho contém caracteres inválidos"},
    {2, "Comando inexistente"},
    {3, "Valor não numérico em campo numérico"},
    {4, "Caracteres inválidos no Comando"},
    {5, "Campo deve iniciar com `@´, `&´ ou `%´"},
    {6, "Campo deve iniciar com `$´, `#´ ou `?´"},
    {7, "O intervalo é inconsistente"},
    {9, "A palavra TOTAL não é aceita"},
    {10, "A sintaxe do comando está errada"},
    {11, "Excedeu o nº máximo de linhas permitidas pelo comando"},
    {12, "O terminador enviado não está obedecendo o protocolo de comunicação"},
    {13, "O checksum enviado está incorreto"},
    {14, "A situação tributária deve iniciar com `T´, `F´,`I´ ou ´N´"},
    {16, "Data Inválida"},
    {17, "Hora Inválida"},
    {18, "Aliquota não programada ou fora do Intervalo"},
    {20, "Comando só aceito em Intervenção Fiscal"},
    {21, "Comando só aceito em Modo Normal"},
    {22, "Necessário abrir cupom"},
    {23, "Comando não aceito durante Cupom Fiscal"},
    {26, "O relógio já está em horário de verão"},
    {27, "O relógio não está em horário de verão"},
    {28, "Necessário realizar Redução Z"},
    {29, "Fechamento diário (Redução Z) já realizada"},
    {31, "Item inexistente ou já cancelado"},
    {32, "Cupom anterior não pode ser cancelado"},
    {33, "Detectado falta de papel"},
    {37, "Necessário realizar intervenção fiscal"},
    {38, "Memória fiscal não permite mais realizar vendas. Só é possível efetuar Leitura X ou da Mem.Fiscal."},
    {39,
     "OCORREU ALGUM PROBLEMA NA MEMORIA FISCAL. Será necessário realizar uma Intervenção Técnica Só é possível "
     "efetuar Leitura X ou da Mem.Fiscal."},
    {40, "Necessário programar a Data do Relógio"},
    {41, "Número máximo de itens por cupom ultrapassado"},
    {44, "Impressora em Estado de impressão de cheque"},
    {46, "Necessário inserir o cheque"},
    {47, "Necessário inserir nova bobina"},
    {48, "Necessário executar uma Leitura X"},
    {49, "Detectado algum problema na Impressora. Papel encravado, sobretensão, etc..."},
    {50, "Cupom já foi totalizado"},
    {53, "Ocorreu erro de gravação na memória fiscal"},
    {58, "Falta completar valor do pagamento"},
    {61, "Troco não realizado"},
    {63, "Impressora não está respondendo"},
};

}  // namespace

AnsiString MontaComando(const AnsiString& Comando) { return AnsiString{STX, ESC, '$'} + Comando + ETX; }

AnsiString CortaResposta(const AnsiString& Recebido) {
  if (Recebido.size() < 2) return "";
  return Recebido.substr(1, Recebido.size() - 2);
}

AnsiString Campo(const AnsiString& Resposta, TCampo C) {
  const std::size_t ini = static_cast<std::size_t>(C.Pos - 1);
  if (ini >= Resposta.size()) return "";
  return Resposta.substr(ini, static_cast<std::size_t>(C.Tam));
}

int Codigo(const AnsiString& Resposta) { return StrToIntDef(Campo(Resposta, {6, 2}), 0); }

std::string MensagemErro(int Codigo) {
  for (const TMensagem& m : kMensagens)
    if (m.Codigo == Codigo) return m.Texto;
  return "Erro retornado pelo ECF: " + IntToStr(Codigo);
}

double Valor(const AnsiString& Resposta, TCampo C) {
  const std::string campo = Trim(Campo(Resposta, C));
  return campo.empty() ? 0 : vuruecf::Decimal(campo, 2);
}

int Byte(const AnsiString& Resposta, TCampo C) {
  const AnsiString b = HexaParaBytes(Campo(Resposta, C));
  if (b.size() != 1) throw EConvertError("'" + Campo(Resposta, C) + "' is not a valid hexadecimal byte");
  return static_cast<std::uint8_t>(b[0]);
}

int ByteOuPadrao(const AnsiString& Resposta, TCampo C, int Padrao) {
  try {
    return Byte(Resposta, C);
  } catch (const std::exception&) {
    return Padrao;
  }
}

AnsiString RemoveNulos(const AnsiString& Texto) {
  AnsiString r = Texto;
  for (char& c : r)
    if (c == '\0') c = ' ';
  return r;
}

}  // namespace mecaf
