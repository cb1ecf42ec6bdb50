# bash completion for purlgate-cli
_purlgate_cli() {
  local cur prev verb i
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local verbs="info sti picture chart ksl prepare encode send send-software split-rom ports techniques"
  verb=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) verb=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [[ -z $verb ]]; then
    COMPREPLY=($(compgen -W "$verbs --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --port)
      COMPREPLY=($(compgen -W "$(purlgate-cli ports 2>/dev/null | cut -f1) SIM" -- "$cur"))
      return ;;
    --technique|--sim-speed|--extract|--width|--colours|--gauge|--crop|--repeat|--cell-mm)
      return ;;
    --dither)
      COMPREPLY=($(compgen -W "none ordered diffusion" -- "$cur"))
      return ;;
    --paper)
      COMPREPLY=($(compgen -W "a4 letter a3 legal" -- "$cur"))
      return ;;
    --rotate)
      COMPREPLY=($(compgen -W "90 180 270" -- "$cur"))
      return ;;
  esac
  local options=""
  case $verb in
    picture) options="--framed" ;;
    chart) options="--cell-mm --technique --gauge --paper --symbols --no-symbols --force" ;;
    ksl) options="--extract" ;;
    prepare) options="--width --colours --gauge --dither --crop --rotate --mirror --flip --invert --repeat --clean" ;;
    techniques) options="--json" ;;
    send) options="--port --simulate --sim-speed --technique --back" ;;
    send-software) options="--port --simulate --sim-speed" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
  elif [[ $verb != ports && $verb != techniques ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _purlgate_cli purlgate-cli
