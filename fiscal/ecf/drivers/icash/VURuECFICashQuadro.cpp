// The ICash frame, reply checks and status texts.

#include "VURuECFICashQuadro.h"

#include <cctype>
#include <map>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace icash {

AnsiString MontaQuadro(const AnsiString& Comando) {
  AnsiString q = AnsiString(1, STX) + Comando + ETX;
  unsigned soma = 0;
  for (const char c : q) soma += static_cast<unsigned char>(c);
  q += static_cast<char>((soma / 256) % 256);
  q += static_cast<char>(soma % 256);
  return q;
}

AnsiString Resultado(const AnsiString& Resposta) {
  return Resposta.size() > 8 ? Resposta.substr(5, Resposta.size() - 8) : AnsiString();
}

bool RespondeComDados(const AnsiString& Comando) {
  return Comando.rfind("67", 0) == 0 || Comando == "2E" || Comando.rfind("21", 0) == 0;
}

bool BlocoCompleto(const AnsiString& Recebido) {
  return Recebido.size() > 8 && Recebido[Recebido.size() - 3] == ETX;
}

bool BlocoConfere(const AnsiString& Recebido) {
  if (!BlocoCompleto(Recebido) || Recebido[2] != STX) return false;
  const AnsiString dados = Recebido.substr(3, Recebido.size() - 6);
  return MontaQuadro(dados) == Recebido.substr(2);
}

bool DumpCompleto(const AnsiString& Recebido) {
  return Recebido.size() > 3 && Recebido[Recebido.size() - 3] == FF;
}

std::string TextoST1(unsigned char ST1, const std::string& Modelo) {
  static const std::map<char, const char*> textos = {
      {'0', "Em período de vendas"},
      {'1', "Cupom Fiscal Aberto (Cabeçalho Impresso)"},
      {'2', "Cupom Fiscal em Posição de Efetuar Venda"},
      {'3', "Cupom Fiscal Totalizando Venda"},
      {'4', "Cupom Fiscal Finalizando a Totalização (Formas de Pagamento)"},
      {'5', "Cupom Fiscal com Totalização Finalizada"},
      {'6', "Cupom Não Fiscal Aberto"},
      {'7', "Cupom Não Fiscal em Posição de Efetuar Venda"},
      {'8', "Cupom Não Fiscal Totalizando Venda"},
      {'9', "Cupom Não Fiscal Finalizando a Totalização"},
      {'A', "Cupom Não Fiscal com Totalização Finalizada"},
      {'B', "Emitindo Relatório Gerencial"},
      {'C', "Em Intervenção Técnica"},
      {'D', "Dia já Encerrado"},
      {'E', "Obrigatório Fechar Dia"},
      {'F', "Comprovante de Crédito/Débito Aberto"},
      {'G', "Comprovante de Estorno Crédito/Débito Aberto"},
      {'H', "Fora de Período de Vendas"},
  };
  if (ST1 == 0) return {};
  const auto it = textos.find(static_cast<char>(ST1));
  return it != textos.end() ? it->second
                            : "Status retornado pelo ECF " + Modelo + ": " + std::to_string(static_cast<int>(ST1));
}

std::string TextoST2(unsigned char ST2, const std::string& Modelo) {
  static const std::map<char, const char*> textos = {
      {'#', "Tamanho do Comando Inválido"},
      {'$', "Comando Inválido"},
      {'%', "O Comando deve ser executado após zerar toda a memória"},
      {'&', "Não é após Redução Z"},
      {'\'', "Erro de Cupom Aberto"},
      {'(', "Dados Numéricos Inválidos"},
      {')', "Data e Hora Inválida"},
      {'*', "Comando já executado ou proibido"},
      {'+', "Erro de Texto Inválido"},
      {',', "Erro de Sequencia de Operação"},
      {'-', "Erro de Parametro Inválido"},
      {'/', "Necessário Programação Prévia"},
      {'@', "Jumper de Intervenção na Posição Errada"},
      {'C', "Redução Z do Dia já Realizada"},
      {'D', "Efetuar Redução Z"},
      {'O', "Erro não Definido!"},
  };
  if (ST2 == ' ') return {};
  const auto it = textos.find(static_cast<char>(ST2));
  return it != textos.end() ? it->second
                            : "Erro retornado pelo ECF " + Modelo + ": " + std::to_string(static_cast<int>(ST2));
}

std::string CampoDocumento(const std::string& Documento) {
  std::string d;
  for (const char c : Documento)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  if (d.size() < 12) {
    d = std::string(11 - std::min<std::size_t>(11, d.size()), '0') + d;
    return std::string(18, ' ') + d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
  }
  d = std::string(14 - std::min<std::size_t>(14, d.size()), '0') + d.substr(0, 14);
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2) +
         std::string(14, ' ');
}

std::string BlocoLinhas(const std::vector<std::string>& Linhas, std::size_t Primeira) {
  std::string b;
  for (std::size_t i = Primeira; i < Primeira + 4; ++i)
    b += "0" + CompletarDireita(i < Linhas.size() ? InicioTexto(Linhas[i], 48) : std::string(), 48);
  return b;
}

}  // namespace icash
