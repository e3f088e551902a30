// The Yanco frame, reply cut and return-code texts.

#include "VURuECFYancoQuadro.h"

#include <map>

#include "VURuUtilNumeros.h"

namespace yanco {

int ProximaSequencia(int Seq) { return Seq + 1 > 9999 ? 1 : Seq + 1; }

AnsiString MontaQuadro(int Seq, const AnsiString& Comando) {
  AnsiString q = AnsiString(1, STX) + InteiroComZeros(Seq, 4) + Comando + ETX;
  unsigned soma = 0;
  for (const char c : q) soma += static_cast<unsigned char>(c);
  if (soma > 65536) soma %= 65536;
  q += static_cast<char>((soma / 256) % 256);
  q += static_cast<char>(soma % 256);
  return q;
}

AnsiString Dados(const AnsiString& Resposta) {
  if (Resposta.size() <= 10) return {};
  return Resposta.substr(7, Resposta.size() - 10);
}

std::string CodigoRetorno(const AnsiString& Quadro, const AnsiString& Resposta) {
  if (Resposta.substr(0, 5) != Quadro.substr(0, 5)) return "EE";
  const AnsiString d = Dados(Resposta);
  return d.size() == 2 ? d : "00";
}

std::string MensagemRetorno(const std::string& Codigo) {
  static const std::map<std::string, std::string> textos = {
      {"10", "Fim de Papel"},
      {"31", "Função não permitida após totalização"},
      {"32", "Função não permitida sem totalização"},
      {"34", "Situação tributária inválida"},
      {"35", "Campo numérico inválido"},
      {"36", "Números não permitidos neste campo"},
      {"37", "Mensagem inválida"},
      {"38", "Tamanho Máximo do Valor Inválido"},
      {"39", "Campo deve conter, no mínimo, um caractere"},
      {"40", "Função inexistente"},
      {"41", "Função não permitida sem inicio de operação Fiscal"},
      {"42", "Função não permitida sem início de operação Não Fiscal"},
      {"43", "Função não permitida durante operação Fiscal ou Não Fiscal"},
      {"44", "Função não permitida sem início do Dia"},
      {"45", "Função não permitida sem status de intervenção ou durante operação Fiscal ou Não-Fiscal"},
      {"46", "Função não permitida com status de intervenção"},
      {"47", "Função não permitida após o Início do Dia"},
      {"48", "Não são permitidos mais comentários"},
      {"49", "Não é permitido o Inicio do Dia após Redução Z"},
      {"50", "Necessita Redução Z"},
      {"51", "Hora / Data inválida"},
      {"52", "Data menor que a da Memória Fiscal"},
      {"53", "Última função não permite a execução deste comando"},
      {"54", "Cupom aberto mas não finalizado"},
      {"55", "Função não permitida sem abertura de Relatório X ou Z"},
      {"56", "É permitido apenas quatro validações"},
      {"57", "Tempo esgotado para este comando"},
      {"62", "Memória Fiscal Esgotada"},
      {"63", "Memória fiscal não disponível ou erro de leitura/gravação"},
      {"64", "Equipamento necessita Intervenção Técnica"},
      {"65", "Palavra de uso exclusivo do firmware fiscal"},
      {"67", "Leitura da Memória Fiscal chegou ao fim"},
      {"68", "Memória Fiscal não está esgotada"},
      {"69", "Impressora de cheque não está pronta"},
      {"70", "Impossível cancelar item"},
      {"71", "Excedido limite de cupons não fiscais vinculados"},
      {"EE", "Retorno da Impressora inválido."},
  };
  if (Codigo == "00") return {};
  const auto it = textos.find(Codigo);
  return it == textos.end() ? "Erro Código (" + Codigo + ")" : it->second;
}

bool RespostaCompleta(const AnsiString& Recebido) {
  return Recebido.size() >= 11 && Recebido[Recebido.size() - 3] == ETX;
}

}  // namespace yanco
