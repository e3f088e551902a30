// The Urano protocol's pure texts and tables.

#include "VURuECFUranoProtocolo.h"

#include "VURuECFClass.h"

#include <charconv>
#include <cmath>
#include <map>

#include "VURuECFClass.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace urano {

// Builds the text of commands and turns the printer's answers into data, messages, numbers and
// states, with no port involved. A command body goes through Comando before sending, and
// ComandoBruto tells JulgaResposta whether the reply carries a status byte. JulgaResposta then
// splits status from data, takes the refusal text from MensagemStatus and checks the length.
// Register readings pair RegistroDe with ComandoRegistro, and item and report fields are cut to
// fixed widths. The functions share no state beyond two constant tables.
AnsiString Comando(const AnsiString& Texto) { return "\x1b" "f" + Texto; }

// The state command must match whole, terminator included, while "27" is only a prefix: rfind from
// position 0 can match nowhere but the start.
bool ComandoBruto(const AnsiString& Texto) { return Texto == "23XXXXX" || Texto.rfind("27", 0) == 0; }

std::string MensagemStatus(unsigned char Status) {
  // Key 0 is no byte from the printer: JulgaResposta passes it for an empty reply, so silence gets
  // its own message.
  static const std::map<unsigned char, const char*> kTextos{
      {0, "Nenhuma resposta do ECF"},
      {'"', "Cancelamento inválido"},
      {'#', "Abertura do Dia inválida"},
      {'$', "Aliquota inexistente"},
      {'%', "Erro na gravação da Memoria Fiscal"},
      {'\'', "Erro na gravação da Memoria Fiscal"},
      {')', "Erro na gravação da Memoria Fiscal"},
      {'(', "Impressora em intervenção técnica"},
      {'*', "Indice de Aliquota inválido"},
      {',', "Desconto Inválido"},
      {'=', "Desconto Inválido"},
      {'/', "Violaçao da memoria RAM"},
      {'0', "Comando aceito apenas durante Interveção Técnica"},
      {'2', "Fechamendo do dia (Redução Z) não realizada"},
      {'3', "Fechamendo do dia (Redução Z) já realizada"},
      {'4', "Comando fora da sequência"},
      {'5', "Venda não iniciada (Abra o Cupom)"},
      {'6', "Não houve pagamento"},
      {'7', "Cupom já totalizado"},
      {'8', "Comando inexistente"},
      {'9', "TimeOut de transmissão de Comando"},
      {'?', "Cancelamento de Cupom Inválido"},
      {'A', "Alteração do Horário de Verão não permitida nesse momento"},
      {'B', "Aliquota já programada"},
      {'E', "Memória fiscal cheia"},
      {'G', "Código de Produto inválido"},
      {'H', "Limite do Valor Total por Item ultrapassado"},
      {'I', "Cabeçalho já impresso"},
      {'J', "Alteração do Horário de Verão, somente após Redução Z"},
      {'K', "Alteração do Horário de Verão, permitida apenas 1 vez ao dia"},
      {'L', "Relógio Inconsistente"},
      {'R', "Falta Papel para autenticar documento"},
      {'S', "Não há item a descontar"},
      {'T', "Item a cancelar inexistente"},
      {'U', "Item já cancelado"},
      {'W', "Falta de Papel"},
      {'X', "Acrescimo no SubTotal inválido"},
      {'Y', "Desconto no SubTotal inválido"},
      {'[', "Total do Item Vendido resulta em Zero"},
      {']', "Indice de Forma de Pagamento inválido"},
      {'^', "Indice de Forma de Pagamento já programado"},
      {'`', "Limite de autenticação alcançado"},
      {'a', "Indice de Forma de Pagamento não programado"},
      {'b', "Valor Unitário inválido"},
      {'c', "Quantidade inválida"},
      {'d', "Aliquota inválida"},
      {'i', "Vinculado não encontrado"},
      {'j', "Valor da Aliquota inválido"},
      {'m', "Número de Vinculados por cupom, excedido"},
      {'n', "Vinculado cheio"},
      {'o', "Acrescimo financeiro não habilitado"}};
  // Success has no row in the table, so it must leave here or it would get the generic error text
  // below.
  if (Status == '!') return "";
  const auto it = kTextos.find(Status);
  if (it != kTextos.end()) return it->second;
  // An unlisted status is shown by its character code: '1' ends the message with 49.
  return "Erro retornado pelo ECF: " + InteiroComZeros(Status, 2);
}

Juizo JulgaResposta(const AnsiString& Resposta, bool Bruto, int Bytes) {
  Juizo j;
  // A raw reply leaves before any check, so Bytes is ignored and even an empty one carries no
  // message.
  if (Bruto) {
    j.Dados = Resposta;
    return j;
  }
  const unsigned char status = Resposta.empty() ? 0 : static_cast<unsigned char>(Resposta[0]);
  j.Dados = Resposta.empty() ? "" : Resposta.substr(1);
  j.Mensagem = MensagemStatus(status);
  // Only 'W' raises the flag; 'R', no paper to authenticate a document, is reported by its message
  // alone.
  j.SemPapel = status == 'W';
  // A success is its status and exactly the data awaited: bytes beyond them
  // (a register's 22nd, garbage after a "!") make no reply of this command.
  if (status == '!' && Bytes >= 0 && static_cast<int>(j.Dados.size()) != Bytes) {
    // With 21 bytes awaited, "!" and 22 more give "esperados 22 bytes, vieram 23", both counts
    // including the status. A refusal never gets here and keeps its own message, whatever its
    // length.
    j.Invalida = true;
    j.Mensagem = "esperados " + std::to_string(Bytes + 1) + " bytes, vieram " + std::to_string(Resposta.size());
    j.Dados.clear();
  }
  return j;
}

// The reference points into a static table, so it stays valid after the call. A Leitura added
// without a row here throws.
const Registro& RegistroDe(Leitura L) {
  static const std::vector<Registro> kRegistros{
      {Leitura::Subtotal, 0, Conversao::Numero},
      {Leitura::GrandeTotal, 1, Conversao::Numero},
      {Leitura::TotalCancelamentos, 2, Conversao::Numero},
      {Leitura::TotalDescontos, 4, Conversao::Numero},
      {Leitura::TotalAcrescimos, 5, Conversao::Numero},
      {Leitura::TotalIsencao, 13, Conversao::Numero},
      {Leitura::TotalNaoTributado, 14, Conversao::Numero},
      {Leitura::TotalSubstituicaoTributaria, 15, Conversao::Numero},
      {Leitura::NumCOOInicial, 17, Conversao::Texto},
      {Leitura::NumCupom, 18, Conversao::Texto},
      {Leitura::NumGNF, 20, Conversao::Texto},
      {Leitura::NumCRO, 23, Conversao::Texto},
      {Leitura::NumCRZ, 24, Conversao::Texto},
      {Leitura::NumSerie, 25, Conversao::Texto},
      {Leitura::NumECF, 26, Conversao::Texto},
      {Leitura::Data, 27, Conversao::Data},
      {Leitura::Hora, 28, Conversao::Hora},
      {Leitura::CNPJ, 30, Conversao::Texto},
      {Leitura::IE, 31, Conversao::Texto},
      {Leitura::VendaBrutaDeduzir, 32, Conversao::Numero},
      {Leitura::NumVersao, 97, Conversao::Texto}};
  for (const Registro& r : kRegistros)
    if (r.Uso == L) return r;
  throw EVURuECFErro("Registrador desconhecido");
}

AnsiString ComandoRegistro(int Registrador) { return "24" + InteiroComZeros(Registrador, 2) + kFim; }

// Trim serves only the blank test; Decimal receives the text as it came.
double ValorRegistro(const std::string& Texto) { return Trim(Texto).empty() ? 0 : vuruecf::Decimal(Texto, 2, '.'); }

TVURuECFEstado EstadoDoByte(unsigned char Byte) {
  switch (Byte) {
    case '2': return estRequerZ;
    case 'v': return estLivre;
    case 'w': return estVenda;
    case 'x':
    case 'y': return estPagamento;
    case 0x7C: return estBloqueada;
    case 0x7D:
    case 0x7E:
    case 0x7F: return estRelatorio;
    // The 0 that stands for an empty reply ends here too, as an unknown state.
    default: return estDesconhecido;
  }
}

CamposItem CamposDoItem(double Qtd, double ValorUnitario) {
  // Rounds before the cast, which would otherwise drop the fraction and turn a product such as
  // 2344.9999 into 2344.
  const auto redondo = [](double v) { return static_cast<std::int64_t>(std::nearbyint(v)); };
  // A price wider than its nine digits would be cut to another price.
  const auto preco = [](std::int64_t v) {
    if (v < 0 || v > 999999999) throw EVURuECFCMDInvalido("Valor unitário fora do campo de 9 dígitos.");
    return InteiroComZeros(v, 9);
  };
  CamposItem c;
  // The choice also sets the price's scale: 2 at 5.00 gives "0000002", "000000500" and '0', while
  // 1.5 at 2.345 gives "001,500", "000002345" and '2'.
  if (Qtd == std::nearbyint(Qtd)) {
    c.Quantidade = InteiroComZeros(redondo(Qtd), 7);
    c.Preco = preco(redondo(ValorUnitario * 100));
    c.Tipo = '0';
  } else {
    // Three integer digits only: 1000.5 would go out as 000,500.
    if (Qtd >= 1000) throw EVURuECFCMDInvalido("Quantidade fracionária deve ser inferior a 1000.");
    const std::string s = InteiroComZeros(redondo(Qtd * 1000), 7);
    // 1.5 becomes "0001500"; the first digit is left out and the rest split into "001" and "500".
    c.Quantidade = s.substr(1, 3) + "," + s.substr(4, 3);
    c.Preco = preco(redondo(ValorUnitario * 1000));
    c.Tipo = '2';
  }
  return c;
}

std::vector<AnsiString> BlocosRelatorio(const AnsiString& Texto, int Colunas) {
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(Texto, Colunas));
  std::vector<AnsiString> blocos;
  // 25 lines make three blocks, of 10, 10 and 5; a text that yields no lines makes none.
  for (int i = 0; i < linhas.Count(); i += 10) {
    AnsiString bloco;
    // No line break goes into a block, so the padding alone makes each line start at a multiple of
    // Colunas.
    for (int k = i; k < i + 10 && k < linhas.Count(); ++k) bloco += CompletarDireitaAnsi(linhas[k], Colunas);
    // At 48 columns ten lines fill the 480 exactly; a last block of five has 240 characters of
    // text and 240 NULs.
    bloco = CompletarDireitaAnsi(bloco, 480, '\0');
    blocos.push_back(bloco);
  }
  return blocos;
}

}  // namespace urano
