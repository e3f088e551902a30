/*
 * Builds the frames sent to the printer and judges the bytes that come back, with no port access
 * and no state: each result depends on the arguments and a constant message table. Going out,
 * MontaComando wraps a command. Coming back, FimDaLeitura tells a reader whether to go on,
 * ErroDoBloco checks a collected block against its command, Campo and Valor cut fields out of it,
 * and MensagemRetorno turns a return code into text. Verificador serves both directions, so
 * commands and replies share one checksum rule.
 */
#include "VURuECFSchalterQuadro.h"

#include <array>

#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace schalter {

namespace {

// The check byte of the bytes before it.
char Verificador(const AnsiString& Dados) {
  int soma = 0;
  for (char b : Dados) {
    // The cast keeps bytes from 0x80 up, such as the command byte E0, from being added as negative
    // numbers where char is signed.
    soma += static_cast<std::uint8_t>(b);
    while (soma > 256) soma -= 256;
  }
  // The hex bytes 1B 66 12 20 sum to 27 + 102 + 18 + 32 = 179, so their check byte is 77.
  return static_cast<char>((256 - soma) & 0xFF);
}

// "%d" in a text stands for the return code.
struct TMensagem {
  // Unused places are filled with 0. They never match, because MensagemRetorno returns before the
  // search when the code is 0.
  std::array<int, 3> Codigos;
  const char* Texto;
};

constexpr TMensagem kMensagens[] = {
    {{2}, "Impressora não responde."},
    {{65}, "Comando não permitido com a Impressora EM VENDA."},
    {{68}, "Cabeçalho de Venda já impresso"},
    {{69}, "Cabeçalho de Venda ainda não foi impresso"},
    {{70}, "Valor da venda do Item é inválido"},
    {{73, 118}, "Valor Total de Pagamentos‚ inferior ao Total da Venda  Erro:(%d)"},
    {{79}, "Checksum errado. Comando inválido"},
    {{80}, "A palavra \"TOTAL\" não pode ser enviada para a Impressora"},
    {{81}, "Papel próximo do fim."},
    {{86}, "Nao houve nenhum pagamento. Impossível fechar o cupom."},
    {{87}, "Cupom já totalizado"},
    {{88}, "Não é possível cancelar VENDA, pois ainda não foi iniciada."},
    {{89}, "Comando incompleto"},
    {{90}, "Cupom ainda está aberto. Termine a venda primeiro, ou cancele-a."},
    {{91}, "Impossivel cancelar. Ultimo documento não é um Cupom Fiscal."},
    {{92, 94, 112}, "Aliquota nao programada  Erro:(%d)"},
    {{99}, "Impressora em Intervenção Técnica"},
    {{100}, "Impressora em periodo de Venda. É necessário a impressão de uma REDUÇAO Z"},
    {{101}, "Comando permitido somente sob Intervenção Técnica"},
    {{102}, "Desconto Inválido, Item já possui desconto"},
    {{103}, "Número de linhas comerciais excedido (8)"},
    {{107}, "Comando inexistente"},
    {{108}, "Não houve fechamento do dia Efetue uma Redução Z"},
    {{110, 133}, "Data/Hora Inválida (%d)"},
    {{111, 116, 147},
     "Somente é permitida a alteração da hora para mais ou menos uma hora, uma vez por dia e após a Redução Z. "
     "(Horario de verão) Erro: (%d)"},
    {{113}, "Fechamento do dia anterior não foi realizado. Efetue uma REDUÇÃO Z para imprimir as Vendas de HOJE."},
    {{114}, "Dia já foi fechado (REDUÇÃO Z). Impossível vender hoje Impressora bloqueada até amanha"},
    {{115}, "Dia já foi fechado REDUÇÃO Z já foi efetuada"},
    {{126}, "Comando fora da sequencia"},
    {{132}, "Houve uma queda de energia"},
    {{136, 141}, "Parâmetros de Venda de Produtos errados (%d)"},
    {{137}, "Valor da Venda muito alto"},
    {{138, 148}, "Relógio fora de operação (%d). Será necessária uma Intervenção Técnica."},
    {{144}, "Cupom Vinculado Pendente. Utilize a rotina CorrigeEstadoErro"},
    {{146}, "Não há Cupom Vinculado pendente"},
    {{149}, "Nenhuma forma de pagamento foi programada"},
};

}  // namespace

AnsiString MontaComando(const AnsiString& Comando) {
  if (Comando.empty()) return "";
  // A text line ends in CR and carries no check byte; its 'n' is already the first character of
  // Comando.
  if (Comando[0] == 'n') return std::string(1, ESC) + Comando + CR;
  const AnsiString dados = std::string(1, ESC) + "f" + Comando;
  return dados + Verificador(dados);
}

bool BlocoValido(const AnsiString& Bloco) {
  // Four bytes is the least a block can have: ESC, 'f', the command and the check. Testing the
  // size first also makes the indexing here and the size() - 1 below valid.
  if (Bloco.size() < 4 || Bloco[0] != ESC || Bloco[1] != 'f') return false;
  const AnsiString dados = Bloco.substr(0, Bloco.size() - 1);
  return Verificador(dados) == Bloco.back();
}

std::string ErroDoBloco(const AnsiString& Bloco, const AnsiString& Comando, int Tamanho) {
  if (!BlocoValido(Bloco)) return "CheckSum do Retorno não é válido.";
  // Reading Bloco[2] relies on BlocoValido having already assured four bytes. The echo is compared
  // with the command's first byte, not with its parameters.
  if (static_cast<int>(Bloco.size()) != Tamanho || Comando.empty() || Bloco[2] != Comando[0])
    return kBlocoDeOutroTamanho;
  return "";
}

std::string MensagemRetorno(int Codigo, const std::string& Modelo) {
  if (Codigo == 0 || Codigo == 27) return "";
  for (const TMensagem& m : kMensagens) {
    for (int c : m.Codigos) {
      if (c != Codigo) continue;
      std::string texto = m.Texto;
      // Code 94 gives "Aliquota nao programada  Erro:(94)"; a text without "%d" passes through
      // unchanged.
      TrocarTodasOcorrencias(texto, "%d", IntToStr(Codigo));
      return texto;
    }
  }
  return "Erro na impressora " + Modelo + " (" + IntToStr(Codigo) + ")";
}

TFimLeitura FimDaLeitura(const AnsiString& Resposta, int BytesResp, bool NadaEsperando) {
  if (BytesResp < 0) {
    // With five bytes the search for EOT starts at index 2; with three or fewer it starts at 0,
    // which avoids wrapping below zero.
    const std::size_t inicio = Resposta.size() > 3 ? Resposta.size() - 3 : 0;
    const bool eot = Resposta.find(EOT, inicio) != std::string::npos;
    return !Resposta.empty() && eot && NadaEsperando ? TFimLeitura::Completa : TFimLeitura::Incompleta;
  }
  if (static_cast<int>(Resposta.size()) >= BytesResp) return TFimLeitura::Completa;
  // A first byte of ESC means a block has begun, so reading goes on; another single byte is taken
  // as the printer answering with a code instead of the block.
  if (BytesResp != 1 && Resposta.size() == 1 && Resposta[0] != ESC) return TFimLeitura::SoRetorno;
  return TFimLeitura::Incompleta;
}

AnsiString Campo(const AnsiString& Bloco, TCampo C) {
  const std::size_t ini = static_cast<std::size_t>(C.Pos - 1);
  if (ini >= Bloco.size()) return "";
  return Bloco.substr(ini, static_cast<std::size_t>(C.Tam));
}

double Valor(const AnsiString& Bloco, TCampo C) {
  std::string texto = Trim(Campo(Bloco, C));
  // The thousands dots go first, so "1.234,56" becomes "1234,56" and is read as 1234.56.
  TrocarTodasOcorrencias(texto, ".", "");
  return texto.empty() ? 0 : vuruecf::Decimal(texto, 2, ',');
}

}  // namespace schalter
