/*
 * Writes a bash completion script as one string, from the verb table and a fixed body.
 * bash_completion() opens the shell function and its case statement, verb_arm() adds an arm for
 * each verb, and kBody closes the case and does the completing. The arms hand over to the body
 * through the shell variables options, valued, file_values and kinds, so a name changed on one
 * side must change on the other.
 */
#include "missionkit/cli/completion.h"

#include <sstream>

#include "missionkit/cli/verbs.h"

namespace mg {

namespace kit {

namespace {

// What an operand of the usage names, as the script's completer of it.
std::string operand_kind(std::string word) {
  // Brackets come off before the dots, so "[CAMPAIGN]" is looked up as "CAMPAIGN". The word must
  // not be empty, which the splitting at spaces in operand_kinds() ensures.
  if (word.front() == '[') word = word.substr(1, word.size() - 2);
  if (word.ends_with("...")) word.resize(word.size() - 3);
  if (word == "DIR" || word == "INDIR" || word == "OUTDIR") return "dir";
  if (word == "FILE") return "file";
  if (word == "WORLD") return "world";
  if (word == "CAMPAIGN") return "campaign";
  if (word == "VERB") return "verb";
  // A word without a completer still gets a kind, because the script finds kinds by position: in
  // "DIR WORLD MODE SEED [CAMPAIGN]" the two none entries keep campaign at index 4.
  return "none";
}

// "dir world none none campaign", and a last kind that repeats ("file...").
std::string operand_kinds(const VerbSpec& verb) {
  std::istringstream words(verb.operands);
  std::string kinds;
  for (std::string word; words >> word;) {
    kinds += (kinds.empty() ? "" : " ") + operand_kind(word);
    if (word.ends_with("...")) kinds += "...";
  }
  return kinds;
}

// The case arm of one verb: its options, those that take a value and what
// the value is, and its operands' kinds.
std::string verb_arm(const VerbSpec& verb) {
  // Each name in valued and files has a space before it, and verb_arm() adds one at the end. The
  // script can then look for a whole word between spaces, and "--seed" is not found inside
  // "--seeds".
  std::string options = "--help", valued, files;
  for (const OptionSpec& option : verb.options) {
    const std::string name = std::string("--") + option.name;
    options += " " + name;
    if (option.value == nullptr) continue;
    valued += " " + name;
    if (option.short_name != 0) valued += std::string(" -") + option.short_name;
    // The start is enough: "FILE", "FILE.svg" and "FILE.html" all complete as file names.
    if (std::string(option.value).starts_with("FILE")) {
      files += " " + name;
      if (option.short_name != 0) files += std::string(" -") + option.short_name;
    }
  }
  // The lists stand in single quotes in the script, so no option name in the table may hold one.
  return "    " + std::string(verb.name) + ") options='" + options + "' valued='" + valued +
         " ' file_values='" + files + " ' kinds='" + operand_kinds(verb) + "' ;;\n";
}

// The operand count starts at word 2, after the program and the verb. An option that takes a value
// also skips the next word, unless it is written with "=". A minus sign before a digit marks an
// operand: in "explain d w -5 1" four operands come before the cursor, so index 4 gives campaign.
// Past the end of the list, a last kind ending in dots is used again.
constexpr const char* kBody = R"script(  esac
  # An option's value: a file name where the value is a file, else nothing.
  if [[ " $valued " == *" $prev "* ]]; then
    [[ " $file_values " == *" $prev "* ]] && COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # The operands before this word, options and their values left out.
  local -a operands=()
  local i=2
  while ((i < COMP_CWORD)); do
    local word=${COMP_WORDS[i]}
    if [[ $word == -* && $word != -[0-9]* ]]; then
      [[ $word != *=* && " $valued " == *" $word "* ]] && ((i++))
    else
      operands+=("$word")
    fi
    ((i++))
  done
  local -a kind_list=($kinds)
  local kind=${kind_list[${#operands[@]}]:-}
  if [[ -z $kind && ${kind_list[-1]} == *... ]]; then kind=${kind_list[-1]}; fi
  local dir=${operands[0]:-.}
  case ${kind%...} in
    dir) COMPREPLY=($(compgen -d -- "$cur")) ;;
    file) COMPREPLY=($(compgen -f -- "$cur")) ;;
    verb) COMPREPLY=($(compgen -W "$verbs" -- "$cur")) ;;
    world)
      local -a names=()
      local path
      for path in "$dir"/*.wld; do [[ -e $path ]] && names+=("$(basename "${path%.wld}")"); done
      COMPREPLY=($(compgen -W "${names[*]}" -- "$cur")) ;;
    campaign)
      local -a names=()
      local path world=${operands[1]:-}
      for path in "$dir/$world"*.cmp; do
        [[ -e $path ]] || continue
        path=$(basename "${path%.cmp}")
        names+=("${path#"$world"}")
      done
      COMPREPLY=($(compgen -W "${names[*]}" -- "$cur")) ;;
  esac
}
complete -F _missionkit missionkit
)script";

}  // namespace

std::string bash_completion() {
  std::string verbs;
  for (const VerbSpec& verb : verb_table())
    verbs += std::string(verbs.empty() ? "" : " ") + verb.name;
  std::string script =
      "# bash completion of missionkit, made from its verb table by the build.\n"
      "_missionkit() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  local verbs='" +
      verbs +
      "'\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    COMPREPLY=($(compgen -W \"$verbs --help --version\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  local options valued file_values kinds\n"
      "  case ${COMP_WORDS[1]} in\n";
  for (const VerbSpec& verb : verb_table()) script += verb_arm(verb);
  // The arm for any other word must be last, as bash takes the first arm that matches; for an
  // unknown verb nothing is offered.
  script += "    *) return ;;\n";
  return script + kBody;
}

}  // namespace kit

}  // namespace mg
