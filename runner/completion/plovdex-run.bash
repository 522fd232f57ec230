# bash completion for plovdex-run: its options, the node ids of the graph on the line after
# --list and --print, the languages it has catalogues for after --lang, and file names.
# Kept in step with the runner's option table (a test checks that every option is here).

# The node ids of a graph file: the "id" of each node, read without a JSON parser.
_plovdex_run_node_ids() {
    [[ -r $1 ]] || return
    sed -n 's/.*"id"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' -- "$1" 2>/dev/null
}

# English, and each language with a catalogue of the runner beside its program.
_plovdex_run_languages() {
    local program dir
    program=$(type -P "${1:-plovdex-run}") || program=$1
    dir=$(dirname -- "$program")/../share/locale
    echo en
    local catalogue
    for catalogue in "$dir"/*/LC_MESSAGES/plovdex-run.mo; do
        [[ -e $catalogue ]] || continue
        catalogue=${catalogue%/LC_MESSAGES/plovdex-run.mo}
        echo "${catalogue##*/}"
    done
}

_plovdex_run() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local options="--help --kinds --version --list --print --html --html-rows --dot --json
        --json-rows --save --load --checking-level --lang --language --plugin --threads
        --strict --timings"
    local with_value="--list --print --html --html-rows --dot --json-rows --save --load
        --checking-level --lang --language --plugin --threads"
    COMPREPLY=()

    # "--opt=value" completes its value as "--opt value" would, whether bash split the word at
    # "=" (it does by default: "--opt" "=" "value") or not.
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    elif [[ $cur == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        cur=""
    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    # The graph: the first word that is neither an option nor an option's value.
    local graph="" i word after_dashes=""
    with_value=" ${with_value//$'\n'/ } "
    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
        ((i == COMP_CWORD)) && continue
        word=${COMP_WORDS[i]}
        if [[ -z $after_dashes && $word == -- ]]; then
            after_dashes=1
        elif [[ -z $after_dashes && $word == -* ]]; then
            if [[ $word != *=* && $with_value == *" $word "* ]]; then
                ((i++))
                [[ ${COMP_WORDS[i]} == = ]] && ((i++))
            fi
        elif [[ -z $graph ]]; then
            graph=$word
        fi
    done

    case $prev in
        --list | --print)
            local ids
            ids=$(_plovdex_run_node_ids "$graph")
            mapfile -t COMPREPLY < <(compgen -W "$ids" -- "$cur")
            return
            ;;
        --lang | --language)
            mapfile -t COMPREPLY < <(compgen -W "$(_plovdex_run_languages "${COMP_WORDS[0]}")" -- "$cur")
            return
            ;;
        --checking-level)
            mapfile -t COMPREPLY < <(compgen -W "0 1" -- "$cur")
            return
            ;;
        --html-rows | --json-rows | --threads)
            return
            ;;
        --html | --dot | --save | --load | --plugin)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
    esac

    if [[ -z $after_dashes && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    # The graph file: JSON files and folders.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -X '!*.json' -- "$cur"; compgen -d -- "$cur")
}

complete -F _plovdex_run plovdex-run
